#pragma once
#include "game/core/singleton.h"
#include "platform/scene/reflection.h"

class Observer;

// Knows the level being played (levels are build scenes 1..N, scene 0 boots), announces it when the scene
// begins, advances to the next level (back to 1 after the last) and restarts the current one. The level
// to play lives in the preference store so that it survives restarts of the game.
class LevelManager : public Singleton::Singleton<LevelManager> {
 public:
  static constexpr const char* kClassName = "LevelManager";

  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

  int CurrentLevel() const { return currentLevel; }
  // The level was chosen on the level map below the level reached: winning it stores nothing.
  bool PlaysOutOfTurn() const { return outOfTurn_; }
  int LevelCount() const { return maxLevelCount; }
  // A generated level (endless, daily), past the designed ones.
  bool IsGenerated() const { return currentLevel > maxLevelCount; }
  // Developer command: forget the stored level.
  void CleanPrefs();
  // Loads `level`, chosen by the player (on the level map), to be played as itself: out of turn, as
  // --scene N plays it, whatever level is stored.
  static void PlayChosenLevel(sr::Engine& engine, int level);

  static void Reflect(sr::TypeBuilder<LevelManager>& b);

 private:
  void SubscribeToNecessaryEvets();
  void LoadNextLevel();
  void UpdateCurrentLevel();
  void LoadAfterGenerated();
  void RestartLevel();

  // The level PlayChosenLevel loaded, kept through its restarts.
  static int chosenLevel_;
  bool outOfTurn_ = false;

  int currentLevel = 1;
  int maxLevelCount = 0;
  // The hub subscribed to, so that OnDestroy can unsubscribe even while the scene is being torn down.
  sr::Ref<Observer> hub_;
};
