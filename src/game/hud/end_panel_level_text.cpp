/*
 * Waits for the hub's level-loaded signal and turns the number it carries into a caption, 7 giving
 * "level 7". The daily race's scene index is tested first, since that race is captioned in words.
 */
#include "game/hud/end_panel_level_text.h"

#include <string>

#include "game/core/observer.h"
#include "game/levels/daily_race.h"
#include "platform/scene/field_codecs.h"

void EndPanelLevelText::SubscribeToNecessaryEvents() {
  if (Observer* hub = Observer::Instance())
    hub->OnLevelManagerLoaded.Subscribe(this, &EndPanelLevelText::SetLevelText);
}

void EndPanelLevelText::SetLevelText(int currentLevel) {
  if (sr::Text* text = levelText.Get())
    text->text =
        currentLevel == sr::DailyRace::kScene ? "daily race" : "level " + std::to_string(currentLevel);
}

void EndPanelLevelText::Reflect(sr::TypeBuilder<EndPanelLevelText>& b) {
  b.Field("levelText", &EndPanelLevelText::levelText);
}
