#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "input/input.h"

union SDL_Event;

namespace sr {

// What a window event asks of the host rather than of the game.
enum class HostAction { None, ToggleFullscreen, Screenshot, ToggleDevMenu };

// Turns SDL's events into the game's input: fingers, the left mouse button as touch 0 and the left and
// right arrows as swipes all become touches, in drawable pixels with y up; other keys become key presses.
// Events of a frame are gathered and handed over at once, a mouse drag's moves folded into one.
class InputMapper {
 public:
  static constexpr int kMouseFinger = 0;
  static constexpr int kLeftArrowFinger = 1000;
  static constexpr int kRightArrowFinger = 1001;
  static constexpr float kArrowSwipePixels = 120.0f;

  // `windowSize` in screen units (mouse events), `drawableSize` in pixels (touches and the game's screen).
  HostAction Handle(const SDL_Event& event, glm::ivec2 windowSize, glm::ivec2 drawableSize);
  // Queues this frame's touches and keys, and the second half of last frame's arrow swipes.
  void Flush(Input& input);

 private:
  void Push(const Touch& touch);
  int FingerFor(std::int64_t sdlFinger, bool begin);

  std::vector<Touch> pending_;
  std::vector<Key> keysDown_;
  std::vector<std::pair<Key, bool>> keysHeld_;
  std::vector<Touch> nextFrame_;   // arrow swipes end one frame after they begin
  std::vector<Touch> swipeEnds_;   // gathered this frame, for the frame after
  std::map<std::int64_t, int> fingers_;  // SDL finger id -> game finger id
  bool mouseDown_ = false;
};

}  // namespace sr
