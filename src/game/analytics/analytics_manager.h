#pragma once
#include "game/core/singleton.h"
#include "platform/core/signal.h"

class Observer;

// The boot scene's bridge to the analytics kit: kept across scene loads, it loads the stored level and
// reports each level start and completion of every new hub.
class AnalyticsManager : public Singleton::Singleton<AnalyticsManager> {
 public:
  static constexpr const char* kClassName = "AnalyticsManager";
  AnalyticsManager();

  sr::Signal<Observer*> OnObserverLoaded;

  void Awake() override;
  void OnEnable() override;

 private:
  void PreventDuplicate();
  void QuorvKitInit();
  sr::Routine DelayLoadScene();
  void RefreshObserver(Observer* observer);
  void LogStartLevel();
  void LogFinishLevel();
};
