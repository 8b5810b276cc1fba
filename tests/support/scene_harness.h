#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_loader.h"

namespace sr::test {

// Runs an engine headless for a test: a temporary asset folder (or the project's assets), scenes from JSON
// text, fixed-dt frames, injected touches and keys, and every log line captured.
class SceneHarness {
 public:
  // With useProjectAssets the project's assets/ folder is the asset root (build list, prefabs).
  explicit SceneHarness(bool useProjectAssets = false, uint64_t seed = 1);
  ~SceneHarness();

  Engine& engine() { return *engine_; }
  CaptureSink& log() { return *capture_; }
  const std::filesystem::path& assetDir() const { return assetDir_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  // Writes a file under the temporary asset folder (e.g. "prefabs/box.json").
  void WriteAsset(const std::string& relative, const std::string& text);
  // Loads a scene from JSON text as a fresh scene (replacing the loaded ones).
  Scene& LoadScene(const std::string& json, const std::string& name = "test_scene.json");

  // Steps `frames` frames of dt.
  void Step(int frames = 1, float dt = 1.0f / 60.0f);
  // Steps for at least `seconds` (of the unscaled clock: game time stands still while paused).
  void RunFor(double seconds, float dt = 1.0f / 60.0f);

  // Input for the next frame.
  void Touch(int finger, TouchPhase phase, glm::vec2 position);
  void Key(sr::Key key);
  // A touch that goes down and lifts on the next frame (steps two frames).
  void Tap(glm::vec2 position);
  // Down at `from` this frame, up at `to` the next one (steps two frames).
  void Swipe(glm::vec2 from, glm::vec2 to);
  // Taps the centre of the active button on the entity with this name; false if there is none.
  bool Press(const std::string& buttonEntityName);

  Entity* Find(const std::string& path) const;

 private:
  std::filesystem::path assetDir_;
  std::filesystem::path dataDir_;
  bool ownsAssets_ = false;
  std::unique_ptr<Engine> engine_;
  std::shared_ptr<CaptureSink> capture_;
};

}  // namespace sr::test
