#pragma once
#include "core/signal.h"
#include "game/core/singleton.h"
#include "game/ui/stimul_type.h"

// The global event hub of a level scene: game-wide signals and the once-per-level result.
class Observer : public Singleton::Singleton<Observer> {
 public:
  static constexpr const char* kClassName = "Observer";
  Observer();

  sr::Signal<> OnLoseLevel;
  sr::Signal<> OnWinLevel;
  sr::Signal<> OnStartGame;
  sr::Signal<> OnRestartGame;
  sr::Signal<> OnLoadMainMenu;
  sr::Signal<int> OnLevelManagerLoaded;
  sr::Signal<> OnLoadNextLevel;
  sr::Signal<int> OnAddingScore;
  sr::Signal<StimulType> OnGetStimulationText;
  sr::Signal<> OnLeftMouseButtonDown;

  void Start() override;
  void CallOnWinLevel();
  void CallOnLoseLevel();
  // Whether this level has been won or lost.
  bool IsLevelCompleted() const { return isLevelCompleted; }
  // What the hub's result was: 1 won, -1 lost, 0 none yet (for the run's end line).
  int Result() const { return result_; }

 private:
  bool isLevelCompleted = false;
  int result_ = 0;
};
