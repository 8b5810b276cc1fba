#pragma once
#include "platform/scene/component.h"

// Keeps the process-wide "a race is running" flag and opens every level scene with the main menu.
class GameStarter : public sr::Component {
 public:
  static bool IsGameStarted() { return isGameStarted; }
  void OnEnable() override;
  void Start() override;
  // For tests and tools that start a fresh run in the same process.
  static void ResetForNewRun() { isGameStarted = false; }

 private:
  // Per thread: a level proved on a worker thread races beside the game's own race.
  static inline thread_local bool isGameStarted = false;
};
