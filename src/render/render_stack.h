#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/status.h"
#include "render/gpu_frame_timer.h"
#include "render/world_target.h"

namespace sr {

class Engine;
class Font;
class Renderer2D;
class Renderer3D;
class SceneDrawer;
class WorldFrames;

// Everything that turns the engine's scenes into a frame and holds GL objects: the world's and the UI's
// renderers (their shaders, buffers and the font's atlas texture), the scene's meshes and the world's
// targets. A context that is lost (a browser's WebGL may be taken away at any moment) takes all of them
// with it: the host drops the stack and makes a new one once the context is back.
class RenderStack {
 public:
  // Needs a current GL context; `font` is only read (its atlas is uploaded when text is first drawn) and
  // must outlive the stack.
  static Result<std::unique_ptr<RenderStack>> Create(const Font& font);
  ~RenderStack();
  RenderStack(const RenderStack&) = delete;
  RenderStack& operator=(const RenderStack&) = delete;

  // The world target has cheap multisampling; else the edge filter smooths it.
  bool MultisampleAvailable() const;
  // The world shown is the one drawn the frame before (WorldFrames).
  bool WorldAFrameLate() const;
  // A frame into the bound window of `drawable` pixels: the world at `scale`, the UI and text over it at
  // the window's full resolution. `showCurrentWorld` asks for this frame's world on screen now.
  void Draw(Engine& engine, glm::ivec2 drawable, float scale, AntiAliasing mode, bool showCurrentWorld) {
    Draw(engine, drawable, drawable, scale, mode, showCurrentWorld);
  }
  // The same into a drawable with fewer pixels than the game's `screen` that the page stretches over it
  // (a browser canvas): the UI is laid out in the screen's pixels and drawn in the drawable's.
  void Draw(Engine& engine, glm::ivec2 screen, glm::ivec2 drawable, float scale, AntiAliasing mode,
            bool showCurrentWorld);
  // The draw calls of the last frame.
  int DrawCalls() const;
  // The GPU's time for the frames drawn so far whose results have come in since the last call (a few
  // frames late); none where the driver has no timer.
  const std::vector<GpuFrameTimer::Result>& GpuTimes();
  bool GpuTimed() const { return timer_ != nullptr; }
  // The renderer's real name, as far as the driver or the browser tell it.
  const std::string& RendererName() const { return rendererName_; }

 private:
  explicit RenderStack(const Font& font);

  const Font& font_;
  std::unique_ptr<Renderer3D> world_;
  std::unique_ptr<Renderer2D> ui_;
  std::unique_ptr<WorldFrames> frames_;
  std::unique_ptr<SceneDrawer> drawer_;
  std::unique_ptr<GpuFrameTimer> timer_;
  std::vector<GpuFrameTimer::Result> noTimes_;
  std::string rendererName_;
};

}  // namespace sr
