#include "game/analytics/analytics_manager.h"

#include "game/core/game_constants.h"
#include "game/core/level_manager.h"
#include "game/core/observer.h"
#include "game/core/stored_level.h"
#include "platform/analytics/analytics_kit.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/entity.h"

namespace {
// The score sent with every level report.
constexpr int kReportedScore = 99;
}  // namespace

AnalyticsManager::AnalyticsManager()
    : OnObserverLoaded([](Observer*) { sr::Log::Info("Observer was loaded!"); }) {}

void AnalyticsManager::Awake() {
  PreventDuplicate();
  GetEngine().DontDestroyOnLoad(GetEntity());
  QuorvKitInit();
  // A duplicate's routine ends with its entity before the wait is over, so it never loads a scene.
  StartCoroutine(DelayLoadScene());
}

void AnalyticsManager::OnEnable() { OnObserverLoaded.Subscribe(this, &AnalyticsManager::RefreshObserver); }

void AnalyticsManager::PreventDuplicate() {
  // Bridges already on their way out do not count: two bridges waking in the same frame must not both leave.
  for (AnalyticsManager* other : GetEngine().FindAll<AnalyticsManager>()) {
    if (other == this || other->GetEntity().IsDestroyRequested()) continue;
    GetEngine().Destroy(&GetEntity());
    return;
  }
}

void AnalyticsManager::QuorvKitInit() {
  if (sr::AnalyticsKit* kit = GetEngine().Analytics()) kit->Initialize();
}

sr::Routine AnalyticsManager::DelayLoadScene() {
  const int level = StoredLevel(GetEngine().Prefs(), GetEngine().SceneCountInBuild() - 1);
  co_await sr::WaitSeconds(0.1);
  GetEngine().LoadScene(level);
}

void AnalyticsManager::RefreshObserver(Observer* observer) {
  if (!observer) return;
  sr::PrefsStore* prefs = GetEngine().Prefs();
  if (prefs && prefs->HasKey(GameConstants::PrefsFinished)) {
    sr::Log::Info("All levels are finished!");
    return;
  }
  sr::Log::Info("Analytics subscribing!");
  observer->OnStartGame.Subscribe(this, &AnalyticsManager::LogStartLevel);
  observer->OnWinLevel.Subscribe(this, &AnalyticsManager::LogFinishLevel);
}

void AnalyticsManager::LogStartLevel() {
  sr::AnalyticsKit* kit = GetEngine().Analytics();
  if (!kit) return;
  // The funnel counts the designed levels: a generated one's number is no step of it.
  if (LevelManager* levels = LevelManager::Instance(); levels && !levels->IsGenerated())
    kit->LevelStarted(levels->CurrentLevel(), kReportedScore);
}

void AnalyticsManager::LogFinishLevel() {
  sr::AnalyticsKit* kit = GetEngine().Analytics();
  if (!kit) return;
  // Reported one higher than the start of the same level.
  if (LevelManager* levels = LevelManager::Instance(); levels && !levels->IsGenerated())
    kit->LevelComplete(levels->CurrentLevel() + 1, kReportedScore);
}
