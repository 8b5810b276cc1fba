#include "game/core/progress_keeper.h"

#include <string>

#include "game/core/game_constants.h"
#include "game/core/level_manager.h"
#include "game/core/observer.h"
#include "game/core/stored_level.h"
#include "game/levels/endless_levels.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

void ProgressKeeper::OnEnable() {
  if (Observer* hub = Observer::Instance()) hub->OnWinLevel.Subscribe(this, &ProgressKeeper::KeepWin);
}

void ProgressKeeper::KeepWin() {
  const LevelManager* levels = LevelManager::Instance();
  if (!levels) return;
  sr::PrefsStore* prefs = GetEngine().Prefs();
  if (levels->IsGenerated()) {
    // Endless progress has a key of its own; the designed cycle's are left alone (the daily race keeps
    // only its best time).
    if (!sr::EndlessLevels::IsEndless(levels->CurrentLevel(), levels->LevelCount())) return;
    sr::Log::Info("Endless level " + std::to_string(levels->CurrentLevel()) + " won; level " +
                  std::to_string(levels->CurrentLevel() + 1) + " is next");
    sr::EndlessLevels::StoreAfter(prefs, levels->CurrentLevel());
    return;
  }
  if (levels->PlaysOutOfTurn()) {
    // A level played again from the map: the level reached stays as it is.
    sr::Log::Info("Level " + std::to_string(levels->CurrentLevel()) + " won; level " +
                  std::to_string(NextLevelOutOfTurn(prefs, levels->CurrentLevel(), levels->LevelCount())) +
                  " is next");
    return;
  }
  // Read before storing: storing past the last level is what marks the game finished.
  const bool firstTimeThroughAll = levels->CurrentLevel() == levels->LevelCount() &&
                                   !(prefs && prefs->HasKey(GameConstants::PrefsFinished));
  // From the level manager's number, which changes only on NEXT LEVEL: a second win signal stores the same.
  // Said before it is stored, as the level manager does: a log cut short by a kill then never lacks a
  // level the preferences hold.
  sr::Log::Info("Level " + std::to_string(levels->CurrentLevel()) + " won; level " +
                std::to_string(LevelAfter(levels->CurrentLevel(), levels->LevelCount())) + " is next");
  StoreLevelAfter(prefs, levels->CurrentLevel(), levels->LevelCount());
  if (!firstTimeThroughAll) return;
  sr::Log::Info("Every level won!");
  if (sr::Entity* banner = celebration.Get()) banner->SetActive(true);
  if (Observer* hub = Observer::Instance()) hub->OnGetStimulationText.Raise(StimulType::Insane);
}

void ProgressKeeper::Reflect(sr::TypeBuilder<ProgressKeeper>& b) {
  b.Field("celebration", &ProgressKeeper::celebration);
}
