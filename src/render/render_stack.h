#pragma once

#include <glm/vec2.hpp>
#include <memory>

#include "platform/core/status.h"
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
  // A frame into the bound window of `drawable` pixels: the world at `scale`, the UI and text over it at
  // the window's full resolution. `showCurrentWorld` asks for this frame's world on screen now.
  void Draw(Engine& engine, glm::ivec2 drawable, float scale, AntiAliasing mode, bool showCurrentWorld);
  // The draw calls of the last frame.
  int DrawCalls() const;

 private:
  explicit RenderStack(const Font& font);

  const Font& font_;
  std::unique_ptr<Renderer3D> world_;
  std::unique_ptr<Renderer2D> ui_;
  std::unique_ptr<WorldFrames> frames_;
  std::unique_ptr<SceneDrawer> drawer_;
};

}  // namespace sr
