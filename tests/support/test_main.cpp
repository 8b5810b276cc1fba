#include <gmock/gmock.h>

#include "app/proving/generated_level_supply.h"
#include "app/session/game_session.h"
#include "game/game_components.h"
#include "platform/scene/type_registry.h"

// The suite's own main: scene files can name components only once they are registered.
int main(int argc, char** argv) {
  RegisterGameComponents(sr::TypeRegistry::Instance());
  sr::GameSession::SetLevelSupplyMaker(&sr::AddGeneratedLevelSupply);
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
