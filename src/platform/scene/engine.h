#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/haptics/haptics.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/routines/scheduler.h"
#include "platform/scene/engine_system.h"
#include "platform/scene/entity.h"
#include "platform/scene/scene.h"
#include "platform/time/game_time.h"
#include "platform/tweens/tween_system.h"

namespace sr {

class AssetDatabase;
class PrefsStore;
class AnalyticsKit;
class UISystem;
struct PrefabAsset;

// The engine: scenes and their entities, the frame loop, time, input, routines, tweens, the log, random,
// and the services the game reaches (preferences, analytics). One engine runs at a time; game code reaches it
// through Engine::Current().
class Engine {
 public:
  struct Options {
    std::string assetDir;  // where build.json, scenes and prefabs live
    uint64_t seed = 1;
  };
  explicit Engine(Options options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* CurrentOrNull();

  // Services.
  Log& GetLog() { return log_; }
  GameTime& Time() { return time_; }
  const GameTime& Time() const { return time_; }
  Input& GetInput() { return input_; }
  Scheduler& Routines() { return scheduler_; }
  TweenSystem& Tweens() { return tweens_; }
  Random& Rng() { return random_; }
  Mixer& Audio() { return mixer_; }
  Haptics& Vibration() { return haptics_; }
  AssetDatabase& Assets() { return *assets_; }
  UISystem& UI() { return *ui_; }
  PrefsStore* Prefs() const { return prefs_; }
  void SetPrefs(PrefsStore* prefs) { prefs_ = prefs; }
  AnalyticsKit* Analytics() const { return analytics_; }
  void SetAnalytics(AnalyticsKit* kit) { analytics_ = kit; }
  void AddSystem(EngineSystem* system) { systems_.push_back(system); }
  void RemoveSystem(EngineSystem* system);
  // Developer mode (debug keys, dev menu).
  bool DevMode() const { return devMode_; }
  void SetDevMode(bool on) { devMode_ = on; }
  // Hot reload (developer mode): a scene load first rereads the scene, prefab, animator and particle files
  // that changed on disk. A broken edit keeps the last good version playing and leaves its error here for
  // the host to show; the next load that reads clean files clears it.
  void SetHotReload(bool on) { hotReload_ = on; }
  const std::string& HotReloadError() const { return hotReloadError_; }

  // Build list and scenes.
  int SceneCountInBuild();
  // The build scene the host opened first (0 for the boot scene, N for --scene N), -1 when no host said.
  int FirstScene() const { return firstScene_; }
  void SetFirstScene(int buildIndex) { firstScene_ = buildIndex; }
  // Counts scene loads, so a host can tell a reload of the same scene from the scene going on.
  uint64_t SceneLoads() const { return sceneLoads_; }
  // Loads the running build scene again at the end of this frame, as a restart of it.
  void RestartScene();
  // The running scene was loaded by RestartScene: the same scene played again, not one that came next.
  bool SceneRestarted() const { return sceneRestarted_; }
  // Replaces the loaded scenes (not the kept entities) at the end of this frame.
  void LoadScene(int buildIndex);
  // Loads at once; throws LoadError for a missing or malformed scene.
  Scene& LoadSceneNow(int buildIndex);
  Scene& LoadSceneFile(const std::string& relativePath, int buildIndex = -1);
  bool HasPendingSceneLoad() const { return pendingLoad_ >= 0; }
  Scene* ActiveScene() const;
  Scene& PersistentScene() { return *persistent_; }
  const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
  Scene& CreateScene(std::string name, int buildIndex = -1);
  void DontDestroyOnLoad(Entity& entity);

  // Entities.
  Entity& CreateEntity(std::string name, Entity* parent = nullptr, Scene* scene = nullptr);
  // Builds an entity tree from a prefab; runs Awake/OnEnable at once if it is active.
  Entity& Instantiate(const PrefabAsset& prefab, Entity* parent = nullptr);
  // Deferred to the end of the frame.
  void Destroy(Entity* entity);
  void Destroy(Component* component);

  // Scene search: active entities of all loaded scenes, scene by scene, in hierarchy order.
  template <class T>
  T* FindFirst() const;
  template <class T>
  std::vector<T*> FindAll() const;

  // One frame of dt seconds (physics, input, Start/Update, routines, tweens, LateUpdate, end of frame).
  // Paused, a frame only takes input for the buttons, runs UpdateWhilePaused and the end of frame.
  void Step(float dt);
  // Game time stops: no physics, routines, tweens, Update or LateUpdate until unpaused.
  void SetPaused(bool paused) { time_.paused = paused; }
  bool IsPaused() const { return time_.paused; }
  // Hooks run at step 7 (render) by a windowed host.
  std::function<void()> onRender;

  // Lifecycle plumbing used by Entity, Component and the scene loader.
  void OnComponentAdded(Component& component);
  void ActivateSubtree(Entity& root);
  void DeactivateSubtree(Entity& root);
  void SetComponentEnabled(Component& component, bool enabled);
  void MoveSubtreeToScene(Entity& root, Scene& scene);
  // Suspends Awake/OnEnable while a batch of entities is being built; the last End runs them.
  void BeginConstruction() { ++constructing_; }
  bool IsConstructing() const { return constructing_ > 0; }
  void EndConstruction(const std::vector<Entity*>& roots);
  void DestroyImmediate(Entity* entity);

 private:
  void RunStarts();
  Scene& LoadSceneReloading(int buildIndex);
  void StepPaused();
  void EndOfFrame();
  void UnloadScene(Scene& scene);
  void Awaken(Component& c);
  void Enable(Component& c);
  void Disable(Component& c);
  void CompactBehaviours();
  // The behaviours one phase may still have to call, as indices into behaviours_: the holes and those that
  // have shown they have nothing to do in that phase are left out, so a level's thousands of bricks cost
  // nothing a frame. Remade when behaviours_ changes shape or one more behaviour shows it; every entry is
  // still checked as it is called, as the full walk did.
  struct PhaseCallees {
    std::vector<std::uint32_t> indices;
    std::uint64_t madeForShape = ~std::uint64_t{0};
  };
  template <typename Call>
  void RunPhase(PhaseCallees& callees, bool Component::*nothingToDo, Call call);

  Options options_;
  Log log_;
  GameTime time_;
  Input input_;
  Scheduler scheduler_;
  TweenSystem tweens_;
  Random random_;
  Mixer mixer_;
  Haptics haptics_;
  std::unique_ptr<AssetDatabase> assets_;  // held by pointer so this header stays free of JSON
  std::unique_ptr<UISystem> ui_;
  PrefsStore* prefs_ = nullptr;
  AnalyticsKit* analytics_ = nullptr;
  bool devMode_ = false;
  bool hotReload_ = false;
  std::string hotReloadError_;
  std::vector<EngineSystem*> systems_;

  std::unique_ptr<Scene> persistent_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  int pendingLoad_ = -1;
  int firstScene_ = -1;
  uint64_t sceneLoads_ = 0;
  bool pendingRestart_ = false;
  bool sceneRestarted_ = false;
  int constructing_ = 0;

  std::vector<Component*> behaviours_;  // enabled components on active entities, holes are null
  size_t behaviourHoles_ = 0;
  std::uint64_t behavioursShape_ = 0;  // counts growth, compaction and behaviours found to do nothing
  PhaseCallees fixedUpdateCallees_, updateCallees_, lateUpdateCallees_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Component>> startBatch_;
  // The entities an (de)activation walks. Hooks may switch other subtrees on or off while one walk runs,
  // so each walk owns the range it appended and cuts the buffer back to where it began.
  std::vector<Ref<Entity>> subtreeWalk_;
  std::vector<Ref<Entity>> pendingDestroy_;
  std::vector<Ref<Component>> pendingComponentDestroy_;
  double fixedAccumulator_ = 0;
  Engine* previous_ = nullptr;
};

template <class T>
T* Engine::FindFirst() const {
  T* found = nullptr;
  auto visitScene = [&](const Scene& scene) {
    for (Entity* root : scene.Roots()) {
      if (!root->ActiveSelf()) continue;
      if ((found = root->GetComponentInChildren<T>())) return true;
    }
    return false;
  };
  for (const auto& scene : scenes_)
    if (visitScene(*scene)) return found;
  visitScene(*persistent_);
  return found;
}

template <class T>
std::vector<T*> Engine::FindAll() const {
  std::vector<T*> out;
  auto visitScene = [&](const Scene& scene) {
    for (Entity* root : scene.Roots()) {
      auto part = root->GetComponentsInChildren<T>();
      out.insert(out.end(), part.begin(), part.end());
    }
  };
  for (const auto& scene : scenes_) visitScene(*scene);
  visitScene(*persistent_);
  return out;
}

}  // namespace sr
