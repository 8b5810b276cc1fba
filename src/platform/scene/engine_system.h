#pragma once

namespace sr {

class Engine;
class Scene;

// A subsystem that the engine drives at fixed points of its frame (physics and the buttons are two).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // When this frame's touches and keys are in, paused or not (the buttons take theirs here).
  virtual void AfterInput(Engine&) {}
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
