#pragma once

#include <array>
#include <glm/vec2.hpp>
#include <memory>

#include "platform/core/status.h"
#include "render/world_target.h"

namespace sr {

// The world's images on their way to the window, a frame at a time. On a software rasteriser the world
// shown is the one drawn the frame before, with the UI of this frame over it: its pixels are filled by
// the rasteriser's threads while this thread works out the next world's vertices, where otherwise each
// would wait for the other. The world is then a frame late, the UI is not. Elsewhere (a GPU queues
// frames of its own), and for a frame that must show the world as it is now, such as a screenshot, the
// world is drawn and shown in the same frame.
class WorldFrames {
 public:
  // Needs a current GL context.
  static Result<std::unique_ptr<WorldFrames>> Create();

  bool MultisampleAvailable() const { return targets_[0]->MultisampleAvailable(); }
  bool Overlaps() const { return overlap_; }
  void SetOverlap(bool on) { overlap_ = on; }

  // Draws a frame into the window's back buffer: `drawWorld(size)` draws the world into the bound target
  // at `size`, `drawUi()` draws over it at the window's resolution. `showCurrent` asks for this frame's
  // world on screen now.
  template <typename DrawWorld, typename DrawUi>
  void Draw(glm::ivec2 drawable, float scale, AntiAliasing mode, bool showCurrent, DrawWorld&& drawWorld,
            DrawUi&& drawUi) {
    if (ShowPrevious(drawable, showCurrent)) {
      drawUi();
      drawWorld(BeginNext(drawable, scale, mode));
      FinishOverlapped(drawable);
    } else {
      drawWorld(BeginNext(drawable, scale, mode));
      ShowNext();
      drawUi();
    }
    next_ ^= 1;
  }

  // The calls of the last frame's scaling, filtering and copying.
  int DrawCalls() const { return drawCalls_; }

 private:
  WorldFrames() = default;
  bool ShowPrevious(glm::ivec2 drawable, bool showCurrent);
  glm::ivec2 BeginNext(glm::ivec2 drawable, float scale, AntiAliasing mode);
  void ShowNext();
  void FinishOverlapped(glm::ivec2 drawable);

  std::array<std::unique_ptr<WorldTarget>, 2> targets_;
  int next_ = 0;  // the target this frame's world goes into; the other holds the last frame's
  bool overlap_ = false;
  int drawCalls_ = 0;
};

}  // namespace sr
