#include "platform/scene/engine.h"

#include <algorithm>
#include <filesystem>
#include <typeindex>
#include <utility>

#include "platform/animation/animator_controller.h"
#include "platform/core/assert.h"
#include "platform/particles/particle_effect.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/field_codecs.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/ui_system.h"

namespace sr {

namespace {
Engine*& CurrentEngine() {
  static Engine* engine = nullptr;
  return engine;
}
}  // namespace

Engine& Component::GetEngine() const { return entity_->GetEngine(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  if (!entity_ || entity_->GetEngine().IsConstructing()) {
    enabled_ = enabled;
    return;
  }
  entity_->GetEngine().SetComponentEnabled(*this, enabled);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && entity_ && entity_->ActiveInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  return GetEngine().Routines().Start(this, std::move(routine));
}
void Component::StopCoroutine(RoutineHandle handle) { GetEngine().Routines().Stop(handle); }
void Component::StopAllCoroutines() { GetEngine().Routines().StopAllOf(this); }

Engine::Engine(Options options)
    : options_(std::move(options)),
      random_(options_.seed),
      assets_(std::make_unique<AssetDatabase>(options_.assetDir)),
      ui_(std::make_unique<UISystem>()),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
  // Components switched on mid-race (a burst wall's bricks) queue for Start without allocating.
  pendingStart_.reserve(1024);
  startBatch_.reserve(1024);
  previous_ = CurrentEngine();
  CurrentEngine() = this;
  log_.SetTimeSource([this] { return time_.time; });
  Log::SetCurrent(&log_);
  subtreeWalk_.reserve(1024);
}

Engine::~Engine() {
  for (auto& scene : scenes_) UnloadScene(*scene);
  scenes_.clear();
  UnloadScene(*persistent_);
  persistent_.reset();
  tweens_.KillAll();
  if (Log::Current() == &log_) Log::SetCurrent(previous_ ? &previous_->log_ : nullptr);
  CurrentEngine() = previous_;
}

Engine& Engine::Current() {
  SR_ASSERT(CurrentEngine() != nullptr, "Engine::Current() asked with no engine running");
  return *CurrentEngine();
}
Engine* Engine::CurrentOrNull() { return CurrentEngine(); }

void Engine::RemoveSystem(EngineSystem* system) { std::erase(systems_, system); }

// ---- scenes ----------------------------------------------------------------------------------------------

Scene& Engine::CreateScene(std::string name, int buildIndex) {
  scenes_.push_back(std::make_unique<Scene>(std::move(name), buildIndex));
  return *scenes_.back();
}

Scene* Engine::ActiveScene() const { return scenes_.empty() ? nullptr : scenes_.back().get(); }

int Engine::SceneCountInBuild() { return static_cast<int>(assets_->BuildList().size()); }

void Engine::LoadScene(int buildIndex) {
  pendingLoad_ = buildIndex;
  pendingRestart_ = false;
}

void Engine::RestartScene() {
  if (Scene* scene = ActiveScene(); scene && scene->BuildIndex() >= 0) {
    pendingLoad_ = scene->BuildIndex();
    pendingRestart_ = true;
  }
}

Scene& Engine::LoadSceneNow(int buildIndex) {
  const auto& build = assets_->BuildList();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(build.size()))
    throw LoadError("build.json", "/scenes",
                    "there is no scene " + std::to_string(buildIndex) + " in the build (" +
                        std::to_string(build.size()) + " scenes)");
  return LoadSceneFile(build[static_cast<size_t>(buildIndex)], buildIndex);
}

Scene& Engine::LoadSceneFile(const std::string& relativePath, int buildIndex) {
  const nlohmann::json& doc =
      assets_->LoadJson(relativePath);  // parse first: a bad file leaves the old scene
  for (auto* system : systems_) system->BeforeSceneUnload(*this);
  auto old = std::move(scenes_);
  scenes_.clear();
  for (auto& scene : old) UnloadScene(*scene);
  old.clear();
  std::string name = relativePath;
  if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
  if (auto dot = name.find_last_of('.'); dot != std::string::npos) name = name.substr(0, dot);
  Scene& scene = CreateScene(name, buildIndex);
  try {
    SceneLoader::Load(*this, scene, doc, relativePath);
  } catch (...) {
    scenes_.pop_back();
    throw;
  }
  ++sceneLoads_;
  sceneRestarted_ = false;  // EndOfFrame says so for a restart
  // Any entity may be detached to the top level mid-race (bricks flying off a wall): room for all of them.
  size_t entities = 0;
  scene.ForEachEntity([&](Entity*) { ++entities; });
  scene.roots_.reserve(entities);
  // Systems that join or leave while the walk runs (a component of the new scene) are not walked.
  for (size_t i = 0, n = systems_.size(); i < n && i < systems_.size(); ++i)
    systems_[i]->AfterSceneLoad(*this, scene);
  return scene;
}

void Engine::UnloadScene(Scene& scene) {
  // Everything is switched off first, then told it is destroyed, then freed, so that OnDestroy still finds
  // the scene's other objects (a subscriber unsubscribing from the hub, say).
  for (Entity* root : std::vector<Entity*>(scene.Roots()))
    if (root->ActiveInHierarchy()) DeactivateSubtree(*root);
  scene.ForEachEntity([&](Entity* e) {
    for (auto& c : e->components_) {
      if (c->awoken_ && !c->destroyed_) {
        c->destroyed_ = true;
        c->OnDestroy();
      }
    }
  });
  scene.ForEachEntity([&](Entity* e) {
    for (auto& c : e->components_) scheduler_.StopAllOf(c.get());
  });
  scene.roots_.clear();
  for (auto& e : scene.owned_) e->components_.clear();
  scene.owned_.clear();
}

void Engine::DontDestroyOnLoad(Entity& entity) {
  Entity& root = *entity.Root();
  if (root.scene_ == persistent_.get()) return;
  if (root.scene_) root.scene_->RemoveRoot(&root);
  MoveSubtreeToScene(root, *persistent_);
  persistent_->AddRoot(&root);
}

void Engine::MoveSubtreeToScene(Entity& root, Scene& target) {
  detail::VisitDepthFirst(&root, [&](Entity* e) {
    if (e->scene_ == &target) return;
    auto owned = e->scene_ ? e->scene_->Release(e) : nullptr;
    if (owned) target.Adopt(std::move(owned));
  });
}

// ---- entities --------------------------------------------------------------------------------------------

Entity& Engine::CreateEntity(std::string name, Entity* parent, Scene* scene) {
  Scene* target = parent ? parent->scene_ : scene;
  if (!target) target = ActiveScene();
  if (!target) target = &CreateScene("Untitled");
  auto entity = std::make_unique<Entity>(*this, std::move(name));
  Entity* raw = entity.get();
  target->Adopt(std::move(entity));
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(raw);
  } else {
    target->AddRoot(raw);
  }
  return *raw;
}

Entity& Engine::Instantiate(const PrefabAsset& prefab, Entity* parent) {
  Scene* scene = parent ? parent->scene_ : ActiveScene();
  if (!scene) scene = &CreateScene("Untitled");
  return SceneLoader::Instantiate(*this, prefab, parent, *scene);
}

void Engine::Destroy(Entity* entity) {
  if (!entity || entity->destroyRequested_) return;
  entity->destroyRequested_ = true;
  pendingDestroy_.emplace_back(entity);
}

void Engine::Destroy(Component* component) {
  if (!component) return;
  pendingComponentDestroy_.emplace_back(component);
}

void Engine::DestroyImmediate(Entity* entity) {
  if (!entity) return;
  if (entity->ActiveInHierarchy() && !IsConstructing()) DeactivateSubtree(*entity);
  std::vector<Entity*> subtree;
  detail::VisitDepthFirst(entity, [&](Entity* e) { subtree.push_back(e); });
  for (Entity* e : subtree)
    for (auto& c : e->components_)
      if (c->awoken_ && !c->destroyed_) {
        c->destroyed_ = true;
        c->OnDestroy();
      }
  for (Entity* e : subtree)
    for (auto& c : e->components_) scheduler_.StopAllOf(c.get());
  if (entity->parent_)
    std::erase(entity->parent_->children_, entity);
  else if (entity->scene_)
    entity->scene_->RemoveRoot(entity);
  entity->parent_ = nullptr;
  // Free children before parents; components before their entity.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    Entity* e = *it;
    e->components_.clear();
    e->children_.clear();
    if (e->scene_) e->scene_->Release(e).reset();
  }
}

// ---- lifecycle -------------------------------------------------------------------------------------------

void Engine::OnComponentAdded(Component& c) {
  if (c.typeName_.empty())
    if (const TypeInfo* info = TypeRegistry::Instance().Find(std::type_index(typeid(c))))
      c.typeName_ = info->name;
  if (IsConstructing()) return;
  if (c.entity_->ActiveInHierarchy()) {
    Awaken(c);
    if (c.enabled_ && c.entity_->ActiveInHierarchy()) Enable(c);
  }
}

void Engine::EndConstruction(const std::vector<Entity*>& roots) {
  if (--constructing_ > 0) return;
  std::vector<Ref<Entity>> refs(roots.begin(), roots.end());
  for (auto& ref : refs)
    if (Entity* e = ref.Get(); e && e->ActiveInHierarchy()) ActivateSubtree(*e);
}

void Engine::Awaken(Component& c) {
  if (c.awoken_) return;
  c.awoken_ = true;
  c.Awake();
}

void Engine::Enable(Component& c) {
  if (c.onEnableCalled_ || c.destroyed_) return;
  c.onEnableCalled_ = true;
  c.behaviourIndex_ = static_cast<int32_t>(behaviours_.size());
  behaviours_.push_back(&c);
  ++behavioursShape_;
  if (!c.started_) pendingStart_.emplace_back(&c);
  c.OnEnable();
}

void Engine::Disable(Component& c) {
  if (!c.onEnableCalled_) return;
  c.onEnableCalled_ = false;
  if (c.behaviourIndex_ >= 0) {
    behaviours_[static_cast<size_t>(c.behaviourIndex_)] = nullptr;
    ++behaviourHoles_;
    c.behaviourIndex_ = -1;
  }
  c.OnDisable();
}

namespace {
// Cuts the walk buffer back to where a walk began, also when a hook throws.
struct WalkRange {
  std::vector<Ref<Entity>>& walk;
  const size_t begin;
  explicit WalkRange(std::vector<Ref<Entity>>& w) : walk(w), begin(w.size()) {}
  ~WalkRange() { walk.resize(begin); }
  WalkRange(const WalkRange&) = delete;
  WalkRange& operator=(const WalkRange&) = delete;
};
}  // namespace

void Engine::ActivateSubtree(Entity& root) {
  // Awake then OnEnable per component, entity by entity in hierarchy order; a hook may change the
  // hierarchy, so each step re-checks that its entity is still alive and active.
  WalkRange range(subtreeWalk_);
  detail::VisitDepthFirst(&root, [&](Entity* e) { subtreeWalk_.emplace_back(e); });
  const size_t end = subtreeWalk_.size();
  for (size_t w = range.begin; w < end; ++w) {
    Entity* e = subtreeWalk_[w].Get();  // by index: a nested walk may grow the buffer
    if (!e || !e->ActiveInHierarchy()) continue;
    for (size_t i = 0; i < e->components_.size(); ++i) {
      Component& c = *e->components_[i];
      if (!e->ActiveInHierarchy()) break;
      Awaken(c);
      if (c.enabled_ && e->ActiveInHierarchy()) Enable(c);
    }
  }
}

void Engine::DeactivateSubtree(Entity& root) {
  // Entities under an inactive one are already switched off; their siblings still need it.
  WalkRange range(subtreeWalk_);
  auto collect = [&](auto&& self, Entity* e) -> void {
    if (!e->activeSelf_) return;
    subtreeWalk_.emplace_back(e);
    for (Entity* child : e->children_) self(self, child);
  };
  collect(collect, &root);
  const size_t end = subtreeWalk_.size();
  for (size_t w = range.begin; w < end; ++w) {
    Entity* e = subtreeWalk_[w].Get();
    if (!e) continue;
    for (auto& c : e->components_) {
      Disable(*c);
      scheduler_.StopAllOf(c.get());
    }
  }
}

void Engine::SetComponentEnabled(Component& c, bool enabled) {
  c.enabled_ = enabled;
  if (!c.entity_->ActiveInHierarchy()) return;
  if (enabled) {
    Awaken(c);
    Enable(c);
  } else {
    Disable(c);
  }
}

// ---- frame -----------------------------------------------------------------------------------------------

void Engine::RunStarts() {
  startBatch_.swap(pendingStart_);
  pendingStart_.clear();
  for (auto& ref : startBatch_) {
    Component* c = ref.Get();
    if (!c || c->started_ || !c->onEnableCalled_) continue;
    c->started_ = true;
    c->Start();
  }
  startBatch_.clear();
}

template <typename Call>
void Engine::RunPhase(PhaseCallees& callees, bool Component::*nothingToDo, Call call) {
  std::vector<std::uint32_t>& indices = callees.indices;
  if (callees.madeForShape != behavioursShape_) {
    callees.madeForShape = behavioursShape_;
    indices.clear();
    // As much room as behaviours_ has: the list grows only when behaviours_ did.
    if (indices.capacity() < behaviours_.capacity()) indices.reserve(behaviours_.capacity());
    for (size_t i = 0; i < behaviours_.size(); ++i)
      if (Component* c = behaviours_[i]; c && !(c->*nothingToDo))
        indices.push_back(static_cast<std::uint32_t>(i));
  }
  // Behaviours enabled during the phase wait for the next one, as they always did.
  const size_t count = indices.size();
  for (size_t k = 0; k < count; ++k) {
    const std::uint32_t i = indices[k];
    Component* c = behaviours_[i];
    if (!c || !c->started_ || c->*nothingToDo) continue;
    call(*c);
    // The base hook notes that it does nothing: leave this one out from now on. Read through the list
    // again, as a behaviour may have been disabled (and then destroyed) by its own call.
    if (behaviours_[i] == c && c->*nothingToDo) ++behavioursShape_;
  }
}

void Engine::Step(float dt) {
  time_.unscaledDeltaTime = dt;
  time_.unscaledTime += dt;
  if (time_.paused) {
    time_.deltaTime = 0.0f;
    StepPaused();
    return;
  }
  time_.deltaTime = dt;
  time_.time += dt;
  ++time_.frameCount;
  scheduler_.SetClock(time_.time, time_.frameCount, time_.physicsSteps);
  tweens_.SetClock(time_.time);

  // 1. Physics: whole fixed steps accumulated.
  fixedAccumulator_ += dt;
  const double fixed = GameTime::kFixedDeltaTime;
  while (fixedAccumulator_ + 1e-9 >= fixed) {
    fixedAccumulator_ -= fixed;
    time_.fixedTime += fixed;
    RunPhase(fixedUpdateCallees_, &Component::noFixedUpdate_, [](Component& c) { c.FixedUpdate(); });
    for (auto* system : systems_) system->FixedStep(*this);
    ++time_.physicsSteps;
    scheduler_.ResumePhysicsWaits(time_.physicsSteps);
  }

  // 2. Input, then the buttons it presses.
  input_.BeginFrame();
  ui_->ProcessInput(*this);

  // 3. Start, then Update.
  RunStarts();
  RunPhase(updateCallees_, &Component::noUpdate_, [](Component& c) { c.Update(); });

  // 4. Routines waiting for this frame or a time that has passed.
  scheduler_.ResumeFrameWaits(time_.time, time_.frameCount);

  // 5. Tweens.
  tweens_.Advance(time_.time);

  // 6. LateUpdate.
  RunPhase(lateUpdateCallees_, &Component::noLateUpdate_, [](Component& c) { c.LateUpdate(); });
  for (auto* system : systems_) system->LateFrame(*this);

  // 7. Render.
  if (onRender) onRender();

  // 8. End of frame.
  EndOfFrame();
}

void Engine::StepPaused() {
  // The frame's input goes to the buttons and the menus only; whatever it holds is gone by the next frame.
  input_.BeginFrame();
  ui_->ProcessInput(*this);
  RunStarts();  // a menu opened during the pause
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = behaviours_[i]; c && c->started_) c->UpdateWhilePaused();
  if (onRender) onRender();  // the still picture under the menu
  EndOfFrame();
}

void Engine::EndOfFrame() {
  if (!pendingComponentDestroy_.empty()) {
    auto batch = std::move(pendingComponentDestroy_);
    pendingComponentDestroy_.clear();
    for (auto& ref : batch) {
      Component* c = ref.Get();
      if (!c) continue;
      Entity* e = c->entity_;
      Disable(*c);
      scheduler_.StopAllOf(c);
      if (c->awoken_ && !c->destroyed_) {
        c->destroyed_ = true;
        c->OnDestroy();
      }
      std::erase_if(e->components_, [&](const auto& p) { return p.get() == c; });
    }
  }
  if (!pendingDestroy_.empty()) {
    auto batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& ref : batch) DestroyImmediate(ref.Get());
  }
  if (behaviourHoles_ > behaviours_.size() / 2 || behaviourHoles_ > 64) CompactBehaviours();
  if (pendingLoad_ >= 0) {
    int index = pendingLoad_;
    pendingLoad_ = -1;
    const bool restart = pendingRestart_;  // LoadScene and RestartScene each set it
    if (hotReload_)
      LoadSceneReloading(index);
    else
      LoadSceneNow(index);
    sceneRestarted_ = restart;
  }
}

namespace {

// Reads a changed file the way the game will use it, so that a broken animator or particle definition (which
// a scene load only logs) counts as a broken edit too.
void ReadChangedFile(AssetDatabase& assets, const std::string& file) {
  const std::filesystem::path path(file);
  const std::string folder = path.parent_path().string(), name = path.stem().string();
  if (folder == AnimatorController::kAssetFolder && path.extension() == ".json")
    assets.Asset<AnimatorController>(name);
  else if (folder == ParticleEffect::kAssetFolder && path.extension() == ".json")
    assets.Asset<ParticleEffect>(name);
  else if (folder == "prefabs" && path.extension() == ".json")
    assets.Prefab(name);
  else
    assets.LoadJson(file);
}

}  // namespace

Scene& Engine::LoadSceneReloading(int buildIndex) {
  const std::vector<std::string> changed = assets_->ChangedFiles();
  if (changed.empty()) {
    hotReloadError_.clear();  // a broken edit undone: the files are the good version again
    return LoadSceneNow(buildIndex);
  }
  // A fresh database reads everything anew; the old one stays until the scene built from it is gone.
  std::unique_ptr<AssetDatabase> lastGood =
      std::exchange(assets_, std::make_unique<AssetDatabase>(options_.assetDir));
  std::string names;
  for (const std::string& file : changed) names += (names.empty() ? "" : ", ") + file;
  try {
    for (const std::string& file : changed) ReadChangedFile(*assets_, file);
    Scene& scene = LoadSceneNow(buildIndex);
    hotReloadError_.clear();
    Log::Info("Reloaded " + names);
    return scene;
  } catch (const LoadError& e) {
    // The edit stays on disk: the next load tries it again, so fixing the file is enough.
    hotReloadError_ = e.what();
    Log::Error("Hot reload kept the last good version: " + hotReloadError_);
    assets_ = std::move(lastGood);
    return LoadSceneNow(buildIndex);
  }
}

void Engine::CompactBehaviours() {
  size_t out = 0;
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    if (Component* c = behaviours_[i]) {
      c->behaviourIndex_ = static_cast<int32_t>(out);
      behaviours_[out++] = c;
    }
  }
  behaviours_.resize(out);
  behaviourHoles_ = 0;
  ++behavioursShape_;
}

}  // namespace sr
