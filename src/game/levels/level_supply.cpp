/*
 * Finds the supply through the current engine; null when either is missing.
 */
#include "game/levels/level_supply.h"

#include "platform/scene/engine.h"

namespace sr {

LevelSupply* LevelSupply::Find() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->FindFirst<LevelSupply>() : nullptr;
}

}  // namespace sr
