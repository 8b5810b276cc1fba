#pragma once

namespace sr {

class Engine;
class Scene;

// A subsystem that the engine drives at fixed points of its frame (physics is one).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // One fixed step (0.02 s), after every component's FixedUpdate: step and send contact callbacks.
  virtual void FixedStep(Engine&) {}
  // After LateUpdate, before render.
  virtual void LateFrame(Engine&) {}
  // When all scenes but the kept one are about to be unloaded.
  virtual void BeforeSceneUnload(Engine&) {}
  // When a scene has been built and its components woken and enabled, before any of them starts.
  virtual void AfterSceneLoad(Engine&, Scene&) {}
};

}  // namespace sr
