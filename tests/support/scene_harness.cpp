/*
 * Wires an engine to temporary folders and a capturing log, then drives it as a player would:
 * input is queued first and a later Step lets the engine act on it. Tap, Swipe and Press do both,
 * while Touch and Key only queue. Scene text goes through a real file, so it takes the same
 * loading path as any scene file.
 */
#include "support/scene_harness.h"

#include <fstream>

#include "platform/scene/asset_database.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "support/temp_dir.h"

namespace sr::test {

SceneHarness::SceneHarness(bool useProjectAssets, uint64_t seed) {
  if (useProjectAssets) {
    assetDir_ = STICKRAIL_ASSET_DIR;
  } else {
    assetDir_ = MakeTempDir("stickrail-assets-");
    ownsAssets_ = true;
  }
  dataDir_ = MakeTempDir("stickrail-data-");
  Engine::Options options;
  options.assetDir = assetDir_.string();
  options.seed = seed;
  engine_ = std::make_unique<Engine>(options);
  capture_ = std::make_shared<CaptureSink>();
  // Added after the engine is built, so lines logged during its construction are not captured.
  engine_->GetLog().AddSink(capture_);
}

SceneHarness::~SceneHarness() {
  // The engine goes before the folders it may still be using; the error codes keep a failed
  // removal from throwing out of the destructor.
  engine_.reset();
  std::error_code ec;
  if (ownsAssets_) std::filesystem::remove_all(assetDir_, ec);
  std::filesystem::remove_all(dataDir_, ec);
}

void SceneHarness::WriteAsset(const std::string& relative, const std::string& text) {
  auto path = assetDir_ / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
  // Cleared after the write, so that the next load does not rest on assets read before it.
  engine_->Assets().Clear();
}

Scene& SceneHarness::LoadScene(const std::string& json, const std::string& name) {
  if (ownsAssets_) {
    WriteAsset(name, json);
    return engine_->LoadSceneFile(name);
  }
  // Never write into the project's assets: an absolute path leaves the asset root.
  auto path = dataDir_ / name;
  std::ofstream(path) << json;
  engine_->Assets().Clear();
  return engine_->LoadSceneFile(path.string());
}

void SceneHarness::Step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) engine_->Step(dt);
}

void SceneHarness::RunFor(double seconds, float dt) {
  // The unscaled clock, which also runs through a pause.
  double end = engine_->Time().unscaledTime + seconds - 1e-9;
  while (engine_->Time().unscaledTime < end) engine_->Step(dt);
}

void SceneHarness::Touch(int finger, TouchPhase phase, glm::vec2 position) {
  engine_->GetInput().QueueTouch({finger, position, phase});
}

void SceneHarness::Key(sr::Key key) { engine_->GetInput().QueueKeyDown(key); }

void SceneHarness::Tap(glm::vec2 position) { Swipe(position, position); }

// Each phase gets its own frame, and no move is sent between them: the whole distance arrives with
// the release.
void SceneHarness::Swipe(glm::vec2 from, glm::vec2 to) {
  Touch(0, TouchPhase::Began, from);
  Step();
  Touch(0, TouchPhase::Ended, to);
  Step();
}

// Several entities may share the name, so inactive buttons and those without a RectTransform are
// passed over until one can be tapped. True means that the tap was sent, not that the button
// reacted.
bool SceneHarness::Press(const std::string& buttonEntityName) {
  for (Button* b : engine_->FindAll<Button>()) {
    if (b->GetEntity().Name() != buttonEntityName || !b->IsActiveAndEnabled()) continue;
    auto* rt = b->GetEntity().GetComponent<RectTransform>();
    if (!rt) continue;
    Tap(rt->ScreenRect().Center());
    return true;
  }
  return false;
}

// The first match in the order of the loaded scenes wins; the persistent scene is asked last.
Entity* SceneHarness::Find(const std::string& path) const {
  for (const auto& scene : engine_->Scenes())
    if (Entity* e = scene->Find(path)) return e;
  return engine_->PersistentScene().Find(path);
}

}  // namespace sr::test
