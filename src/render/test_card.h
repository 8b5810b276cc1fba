#pragma once

#include <glm/vec2.hpp>

#include "render/mesh.h"
#include "render/scene_meshes.h"

namespace sr {

class Font;
class Renderer2D;
class Renderer3D;

// A fixed little race scene with a HUD, for eyeballing the renderer on a new device or driver and for the
// renderer's own screenshot test. Racers, the wall and the pickup are the game's own meshes, so the card
// shows what a level shows. Builds its meshes at construction (needs a GL context).
class TestCard {
 public:
  TestCard();
  // Draws one whole frame (3D and UI) into a drawable of `viewport` pixels; `time` moves the particles.
  void Draw(Renderer3D& world, Renderer2D& ui, const Font& font, glm::ivec2 viewport, float time) const;

 private:
  SceneMeshes meshes_;
  Mesh track_;
  Mesh sleeper_;
};

}  // namespace sr
