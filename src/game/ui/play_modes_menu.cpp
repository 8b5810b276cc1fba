/*
 * Sets up the title screen once in Start: which of the two buttons show, what the best-time text
 * says, and which levels to ask the supply for ahead of a press. PlayEndless and PlayDaily then
 * hand the loader the same scene indices that Start asked for. No index is kept between the two,
 * so a press reads the stored endless level again.
 */
#include "game/ui/play_modes_menu.h"

#include <cstdio>

#include "game/levels/daily_best_file.h"
#include "game/levels/daily_race.h"
#include "game/levels/endless_levels.h"
#include "game/levels/level_supply.h"
#include "game/ui/generated_level_loader.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

namespace {

// One scene of the build is left out of the count: 31 scenes give 30 levels.
int LevelCount() { return sr::Engine::Current().SceneCountInBuild() - 1; }

}  // namespace

void PlayModesMenu::Start() {
  sr::Engine& engine = GetEngine();
  const sr::Scene* scene = engine.ActiveScene();
  const int playing = scene ? scene->BuildIndex() : -1;
  const bool unlocked = sr::EndlessLevels::Unlocked(engine.Prefs());
  const bool inEndless = sr::EndlessLevels::IsEndless(playing, LevelCount());
  const bool inDaily = playing == sr::DailyRace::kScene;
  if (sr::Entity* button = endlessButton.Get()) button->SetActive(unlocked && !inEndless);
  if (sr::Entity* button = dailyButton.Get()) button->SetActive(!inDaily);
  sr::LevelSupply* supply = sr::LevelSupply::Find();
  if (sr::Text* text = bestText.Get()) {
    // Cleared first, so the text stays empty outside the daily race or without a supply; a day
    // with no best time shows its date alone.
    text->text.clear();
    if (inDaily && supply) {
      const int day = supply->DailyDay();
      text->text = sr::DailyRace::DateText(day);
      if (const sr::PrefsStore* prefs = engine.Prefs())
        if (const std::optional<double> best = sr::DailyBestFile::Beside(*prefs)->Best(day)) {
          // The escaped bytes are a bullet in UTF-8: a best of 12.5 adds " • best 12.50 s" after
          // the date.
          char line[64];
          std::snprintf(line, sizeof line, " \xe2\x80\xa2 best %.2f s", *best);
          text->text += line;
        }
    }
  }
  // Made beside the title where that costs the frames nothing, so that a press finds it ready.
  if (!supply) return;
  // Asked for under the same condition that shows the button.
  if (unlocked && !inEndless) supply->AskAhead(sr::EndlessLevels::Stored(engine.Prefs(), LevelCount()));
  if (!inDaily) supply->AskAhead(sr::DailyRace::kScene);
}

void PlayModesMenu::PlayEndless() {
  if (GeneratedLevelLoader* loader = GeneratedLevelLoader::Instance())
    loader->Load(sr::EndlessLevels::Stored(GetEngine().Prefs(), LevelCount()));
}

void PlayModesMenu::PlayDaily() {
  if (GeneratedLevelLoader* loader = GeneratedLevelLoader::Instance()) loader->Load(sr::DailyRace::kScene);
}

void PlayModesMenu::Reflect(sr::TypeBuilder<PlayModesMenu>& b) {
  b.Field("endlessButton", &PlayModesMenu::endlessButton)
      .Field("dailyButton", &PlayModesMenu::dailyButton)
      .Field("bestText", &PlayModesMenu::bestText)
      .Method("PlayEndless", &PlayModesMenu::PlayEndless)
      .Method("PlayDaily", &PlayModesMenu::PlayDaily);
}
