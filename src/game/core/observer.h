#pragma once
#include "game/core/singleton.h"
#include "game/ui/stimul_type.h"
#include "platform/core/signal.h"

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

  void Awake() override;
  void Start() override;
  void CallOnWinLevel();
  void CallOnLoseLevel();
  // Whether this level has been won or lost.
  bool IsLevelCompleted() const { return isLevelCompleted; }
  // How the level ended, 1 won, -1 lost, 0 not yet (for the run's end line): the latest win or loss raised,
  // guarded or not, so the developer keys count too.
  int Result() const { return result_; }

 private:
  bool isLevelCompleted = false;
  int result_ = 0;
};
