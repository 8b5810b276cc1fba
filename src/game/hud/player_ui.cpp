/*
 * Polls the ranking every frame while the game is started and copies the place and its suffix into
 * two separate texts, either of which may be unset.
 */
#include "game/hud/player_ui.h"

#include <string>

#include "game/core/game_starter.h"
#include "game/hud/position_system.h"
#include "platform/scene/field_codecs.h"

void PlayerUI::Update() {
  if (GameStarter::IsGameStarted()) SetPositionText();
}

void PlayerUI::SetPositionText() {
  PositionSystem* positions = PositionSystem::Instance();
  // Without a ranking both texts keep what they last showed.
  if (!positions) return;
  // The suffix belongs to the ranking just made, so the number is asked first.
  int place = positions->GetPlayerPositionNumber();
  // When the ranking finds no player, this reads "0" and the suffix is empty.
  if (sr::Text* number = playerPositionNumberText.Get()) number->text = std::to_string(place);
  if (sr::Text* letter = playerPositionNumberLetter.Get()) letter->text = positions->GetPositionLetter();
}

void PlayerUI::Reflect(sr::TypeBuilder<PlayerUI>& b) {
  b.Field("playerPositionNumberText", &PlayerUI::playerPositionNumberText)
      .Field("playerPositionNumberLetter", &PlayerUI::playerPositionNumberLetter);
}
