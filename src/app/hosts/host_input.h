#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <map>
#include <utility>
#include <vector>

#include "platform/input/input.h"

namespace sr {

// A frame's input as a host gathers it from its platform (SDL's events, the browser's): fingers, the left
// mouse button as touch 0 and the arrows as swipes all become touches, in the screen's pixels with y up;
// other keys become key presses. Handed to the game at once, a drag's moves within a frame folded into one.
class HostInput {
 public:
  static constexpr int kMouseFinger = 0;
  static constexpr int kLeftArrowFinger = 1000;
  static constexpr int kRightArrowFinger = 1001;
  static constexpr float kArrowSwipePixels = 120.0f;

  // A platform finger; Began gives it the smallest free game id, Ended and Cancelled free it again.
  void Finger(std::int64_t platformFinger, glm::vec2 position, TouchPhase phase);
  // The left mouse button (Began, Moved, Ended); moves count only while it is down.
  void Mouse(glm::vec2 position, TouchPhase phase);
  // An arrow key: a touch that begins at the screen's centre now and ends 120 px to that side next frame.
  void ArrowSwipe(bool left, glm::vec2 screenSize);
  void KeyDown(Key key);
  void KeyUp(Key key);

  // Queues this frame's touches and keys, and the second half of last frame's arrow swipes.
  void Flush(Input& input);

 private:
  void Push(const Touch& touch);
  int FingerFor(std::int64_t platformFinger, bool begin);

  std::vector<Touch> pending_;
  std::vector<Key> keysDown_;
  std::vector<std::pair<Key, bool>> keysHeld_;
  std::vector<Touch> nextFrame_;         // arrow swipes end one frame after they begin
  std::vector<Touch> swipeEnds_;         // gathered this frame, for the frame after
  std::map<std::int64_t, int> fingers_;  // platform finger id -> game finger id
  bool mouseDown_ = false;
};

}  // namespace sr
