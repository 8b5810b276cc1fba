#pragma once

#include <glm/vec2.hpp>

#include "app/hosts/host_input.h"
#include "platform/input/input.h"

union SDL_Event;

namespace sr {

// What a window event asks of the host rather than of the game.
enum class HostAction { None, ToggleFullscreen, Screenshot, ToggleDevMenu };

// Turns SDL's events into the game's input (see HostInput), in drawable pixels with y up.
class InputMapper {
 public:
  static constexpr int kMouseFinger = HostInput::kMouseFinger;
  static constexpr int kLeftArrowFinger = HostInput::kLeftArrowFinger;
  static constexpr int kRightArrowFinger = HostInput::kRightArrowFinger;
  static constexpr float kArrowSwipePixels = HostInput::kArrowSwipePixels;

  // `windowSize` in screen units (mouse events), `drawableSize` in pixels (touches and the game's screen).
  HostAction Handle(const SDL_Event& event, glm::ivec2 windowSize, glm::ivec2 drawableSize);
  // Queues this frame's touches and keys, and the second half of last frame's arrow swipes.
  void Flush(Input& input) { gathered_.Flush(input); }

 private:
  HostInput gathered_;
};

}  // namespace sr
