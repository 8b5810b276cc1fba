#include "game/analytics/analytics_manager.h"

#include "game/core/observer.h"

SR_REGISTER_COMPONENT(AnalyticsManager)

// Filled in with the game flow.
AnalyticsManager::AnalyticsManager() : OnObserverLoaded([](Observer*) { sr::Log::Info("Observer was loaded!"); }) {}
void AnalyticsManager::Awake() {}
void AnalyticsManager::OnEnable() {}
void AnalyticsManager::PreventDuplicate() {}
void AnalyticsManager::QuorvKitInit() {}
sr::Routine AnalyticsManager::DelayLoadScene() { co_return; }
void AnalyticsManager::RefreshObserver(Observer*) {}
void AnalyticsManager::LogStartLevel() {}
void AnalyticsManager::LogFinishLevel() {}
