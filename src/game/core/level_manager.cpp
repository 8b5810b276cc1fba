#include "game/core/level_manager.h"

#include <string>

#include "game/core/developer_commands.h"
#include "game/core/game_constants.h"
#include "game/core/observer.h"
#include "game/core/stored_level.h"
#include "game/levels/daily_race.h"
#include "game/ui/generated_level_loader.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

int LevelManager::chosenLevel_ = 0;

void LevelManager::PlayChosenLevel(sr::Engine& engine, int level) {
  chosenLevel_ = level;
  engine.LoadScene(level);
}

void LevelManager::OnEnable() {
  maxLevelCount = GetEngine().SceneCountInBuild() - 1;
  SubscribeToNecessaryEvets();
}

void LevelManager::SubscribeToNecessaryEvets() {
  Observer* hub = Observer::Instance();
  if (!hub) return;
  hub_ = sr::Ref<Observer>(hub);
  hub->OnLoadNextLevel.Subscribe(this, &LevelManager::LoadNextLevel);
  hub->OnRestartGame.Subscribe(this, &LevelManager::RestartLevel);
}

void LevelManager::Start() {
  // The store decides the level, not the index of the scene that happens to be running; a run that opened a
  // level scene directly (a designer's --scene N) plays it as itself, without touching the store. So does a
  // restart, which replays the level that was played: after a win the store already holds the next one.
  const sr::Scene* scene = GetEngine().ActiveScene();
  const int sceneIndex = scene ? scene->BuildIndex() : -1;
  if (!GetEngine().SceneRestarted() && chosenLevel_ != sceneIndex) chosenLevel_ = 0;
  outOfTurn_ = chosenLevel_ >= 1 && chosenLevel_ != StoredLevel(GetEngine().Prefs(), maxLevelCount);
  const bool playsItself = GetEngine().FirstScene() >= 1 || GetEngine().SceneRestarted() || outOfTurn_;
  if (playsItself && sceneIndex >= 1 && sceneIndex <= maxLevelCount)
    currentLevel = sceneIndex;
  else if (sceneIndex > maxLevelCount)
    currentLevel = sceneIndex;  // a generated level is the level of its number
  else
    currentLevel = StoredLevel(GetEngine().Prefs(), maxLevelCount);
  if (Observer* hub = Observer::Instance()) hub->OnLevelManagerLoaded.Raise(currentLevel);
}

void LevelManager::OnDestroy() {
  // The hub may be gone already when the whole scene goes; then there is nothing to remove.
  if (Observer* hub = hub_.Get()) hub->OnLoadNextLevel.Unsubscribe(this, &LevelManager::LoadNextLevel);
}

void LevelManager::LoadNextLevel() {
  if (IsGenerated()) {
    LoadAfterGenerated();
    return;
  }
  if (outOfTurn_) {
    currentLevel = NextLevelOutOfTurn(GetEngine().Prefs(), currentLevel, maxLevelCount);
    // Back at the level reached, the game goes on in turn.
    if (currentLevel == StoredLevel(GetEngine().Prefs(), maxLevelCount))
      return GetEngine().LoadScene(currentLevel);
    return PlayChosenLevel(GetEngine(), currentLevel);
  }
  UpdateCurrentLevel();
  GetEngine().LoadScene(currentLevel);
}

void LevelManager::UpdateCurrentLevel() {
  sr::Log::Info("UpdateActiveLevel");
  sr::Log::Info("<color=red> Setted active level prefs to currentlevel = " + std::to_string(currentLevel) +
                " </color>");
  currentLevel = StoreLevelAfter(GetEngine().Prefs(), currentLevel, maxLevelCount);
}

void LevelManager::LoadAfterGenerated() {
  // The designed cycle's keys stay as they are: an endless level goes on to the next one, the daily race
  // back to the designed level the player has reached.
  const int next = currentLevel == sr::DailyRace::kScene ? StoredLevel(GetEngine().Prefs(), maxLevelCount)
                                                         : currentLevel + 1;
  if (GeneratedLevelLoader* loader = GeneratedLevelLoader::Instance())
    loader->Load(next);
  else if (GetEngine().HasScene(next))
    GetEngine().LoadScene(next);
}

void LevelManager::RestartLevel() {
  // No tween of the old scene may act on the new one.
  GetEngine().Tweens().KillAll();
  GetEngine().RestartScene();
}

void LevelManager::CleanPrefs() {
  if (sr::PrefsStore* prefs = GetEngine().Prefs()) ::CleanPrefs(*prefs);
}

void LevelManager::Reflect(sr::TypeBuilder<LevelManager>& b) {
  b.Field("currentLevel", &LevelManager::currentLevel).Method("CleanPrefs", &LevelManager::CleanPrefs);
}
