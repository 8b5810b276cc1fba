#pragma once

#include <glm/vec2.hpp>

namespace sr {

// How a browser page's canvas holds a frame drawn at a render scale. The page stretches the canvas over
// the screen in any case, so a canvas whose backing store is at the scale spares the game its own
// full-screen scale-up, and the page composites a fraction of the pixels. The UI is then drawn at the
// canvas's resolution too: never below one canvas pixel per CSS pixel, where text would be coarser than
// the page's own; the rest of the scale is the game's.
struct CanvasFit {
  glm::ivec2 canvas{1};     // the backing store's pixels
  float worldScale = 1.0f;  // the world's scale of the canvas

  // `screen`: the page's size in device pixels; `scale`: of the world, of the screen.
  static CanvasFit For(glm::ivec2 screen, double devicePixelRatio, float scale);
};

}  // namespace sr
