#include "game/core/observer.h"

#include "game/analytics/analytics_manager.h"

namespace {
// The default subscribers are shared by every hub: one free handler per signal, made once.
template <class... A>
std::function<void(A...)> LogLine(const char* text) {
  return [text](A...) { sr::Log::Info(text); };
}
}  // namespace

Observer::Observer()
    : OnLoseLevel(LogLine<>("OnLoseLevel trigerred")),
      OnWinLevel(LogLine<>("OnWinLevel trigerred")),
      OnStartGame(LogLine<>("OnStartGame trigerred")),
      OnRestartGame(LogLine<>("OnRestart trigerred")),
      OnLoadMainMenu(LogLine<>("OnLoadMainMenu trigerred")),
      OnLevelManagerLoaded(LogLine<int>("OnLevelManagerLoaded trigerred")),
      OnLoadNextLevel(LogLine<>("OnLoadNextLevel trigerred")),
      OnAddingScore(LogLine<int>("OnAddingScore trigerred")),
      OnGetStimulationText(LogLine<StimulType>("OnGetStimulationText triggered")) {}

void Observer::Awake() {
  // Subscribed here rather than set by the guarded calls: the developer keys raise the signals directly.
  OnWinLevel.Subscribe([this] { result_ = 1; }, this, this);
  OnLoseLevel.Subscribe([this] { result_ = -1; }, this, this);
}

void Observer::Start() {
  // Hand the hub to the analytics bridge of the boot scene, if there is one.
  if (GetEngine().FindFirst<AnalyticsManager>()) {
    if (AnalyticsManager* bridge = AnalyticsManager::Instance()) bridge->OnObserverLoaded.Raise(this);
  }
}

void Observer::CallOnWinLevel() {
  if (isLevelCompleted) return;
  isLevelCompleted = true;
  OnWinLevel.Raise();
}

void Observer::CallOnLoseLevel() {
  if (isLevelCompleted) return;
  isLevelCompleted = true;
  OnLoseLevel.Raise();
}
