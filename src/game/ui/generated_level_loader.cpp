/*
 * Loads a scene at once if the engine has it; otherwise Load asks the level supply for it and
 * keeps its index in waiting_, which Update polls until the scene exists or a failure is reported.
 * A win in an endless level also asks for the next one, but leaves waiting_ alone, so no card
 * appears and nothing loads by itself.
 */
#include "game/ui/generated_level_loader.h"

#include <string>

#include "game/core/level_manager.h"
#include "game/core/observer.h"
#include "game/levels/daily_race.h"
#include "game/levels/endless_levels.h"
#include "game/levels/level_supply.h"
#include "platform/routines/scheduler.h"
#include "platform/scene/field_codecs.h"

namespace {

std::string Named(int buildIndex) {
  return buildIndex == sr::DailyRace::kScene ? "the daily race" : "level " + std::to_string(buildIndex);
}

}  // namespace

void GeneratedLevelLoader::OnEnable() {
  if (Observer* hub = Observer::Instance())
    hub->OnWinLevel.Subscribe(this, &GeneratedLevelLoader::AskForTheNext);
}

void GeneratedLevelLoader::AskForTheNext() {
  const LevelManager* levels = LevelManager::Instance();
  if (levels && sr::EndlessLevels::IsEndless(levels->CurrentLevel(), levels->LevelCount()))
    StartCoroutine(AskAfterWin(levels->CurrentLevel() + 1));
}

// The level number is fixed at the win and copied into the coroutine; the supply is looked up only
// after the wait.
sr::Routine GeneratedLevelLoader::AskAfterWin(int level) {
  co_await sr::WaitSeconds(askNextAfterSeconds);
  if (sr::LevelSupply* supply = sr::LevelSupply::Find()) supply->Ask(level);
}

void GeneratedLevelLoader::Load(int buildIndex) {
  sr::Engine& engine = GetEngine();
  if (engine.HasScene(buildIndex)) {
    // Drops an earlier wait, which Update could otherwise still load over this scene.
    waiting_ = -1;
    engine.LoadScene(buildIndex);
    return;
  }
  sr::LevelSupply* supply = sr::LevelSupply::Find();
  if (!supply) {
    sr::Log::Warning("No level maker in this run: " + Named(buildIndex) + " cannot be made");
    return;
  }
  sr::Log::Info("Making " + Named(buildIndex));
  supply->Ask(buildIndex);
  waiting_ = buildIndex;
  // A failure's timer may still be running, and would take down the card shown next.
  hideAt_ = -1;
  Show(buildIndex == sr::DailyRace::kScene ? "MAKING THE DAILY RACE..."
                                           : "MAKING LEVEL " + std::to_string(buildIndex) + "...");
}

void GeneratedLevelLoader::Update() {
  sr::Engine& engine = GetEngine();
  if (hideAt_ >= 0 && engine.Time().unscaledTime >= hideAt_) {
    hideAt_ = -1;
    if (sr::Entity* card = panel.Get()) card->SetActive(false);
  }
  if (waiting_ < 0) return;
  if (engine.HasScene(waiting_)) {
    engine.LoadScene(waiting_);
    waiting_ = -1;
    return;
  }
  const sr::LevelSupply* supply = sr::LevelSupply::Find();
  // A missing supply counts as a failure too, so the wait cannot go on without end.
  const std::string failure = supply ? supply->Failure(waiting_) : "the level maker is gone";
  if (failure.empty()) return;
  sr::Log::Warning(Named(waiting_) + " could not be made: " + failure);
  Show(waiting_ == sr::DailyRace::kScene ? "NO DAILY RACE TODAY, SORRY"
                                         : "LEVEL " + std::to_string(waiting_) + " COULD NOT BE MADE");
  hideAt_ = engine.Time().unscaledTime + failureSeconds;
  // Cleared last, as the log line and the card's text still need the index.
  waiting_ = -1;
}

void GeneratedLevelLoader::Show(const std::string& text) {
  if (sr::Text* label = message.Get()) label->text = text;
  if (sr::Entity* card = panel.Get()) card->SetActive(true);
}

void GeneratedLevelLoader::Reflect(sr::TypeBuilder<GeneratedLevelLoader>& b) {
  b.Field("panel", &GeneratedLevelLoader::panel)
      .Field("message", &GeneratedLevelLoader::message)
      .Field("askNextAfterSeconds", &GeneratedLevelLoader::askNextAfterSeconds)
      .Field("failureSeconds", &GeneratedLevelLoader::failureSeconds);
}
