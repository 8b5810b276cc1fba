/*
 * Gathers fingers, mouse and keys between frames and hands them to the game in one flush. Touches
 * share one pending list, so their order of arrival is kept across devices. An arrow swipe is
 * split over two flushes: its start goes out with the current frame, its end waits for the
 * following one.
 */
#include "app/hosts/host_input.h"

#include <algorithm>

namespace sr {

int HostInput::FingerFor(std::int64_t platformFinger, bool begin) {
  if (auto it = fingers_.find(platformFinger); it != fingers_.end()) return it->second;
  if (!begin) return -1;  // a finger that went down before the window had focus
  // The smallest free id: 0 is the mouse, so fingers count from 1 the way phones number them.
  int id = 1;
  // With ids 1 and 2 down, lifting 1 makes it the next id given out, while 2 keeps its own.
  while (
      std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& entry) { return entry.second == id; }))
    ++id;
  fingers_[platformFinger] = id;
  return id;
}

void HostInput::Push(const Touch& touch) {
  if (touch.phase == TouchPhase::Moved) {
    // Only the latest position of a drag matters within a frame.
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
      if (it->fingerId != touch.fingerId) continue;
      if (it->phase == TouchPhase::Moved) {
        it->position = touch.position;
        return;
      }
      // A Began or Ended of the same finger stops the search, so a move is never folded into an
      // earlier touch.
      break;
    }
  }
  pending_.push_back(touch);
}

void HostInput::Finger(std::int64_t platformFinger, glm::vec2 position, TouchPhase phase) {
  const int finger = FingerFor(platformFinger, phase == TouchPhase::Began);
  if (finger < 0) return;
  Push({finger, position, phase});
  // Freed only after the push, which still needs the game id.
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) fingers_.erase(platformFinger);
}

void HostInput::Mouse(glm::vec2 position, TouchPhase phase) {
  if (phase == TouchPhase::Moved) {
    if (mouseDown_) Push({kMouseFinger, position, TouchPhase::Moved});
    return;
  }
  const bool down = phase == TouchPhase::Began;
  // Drops a second press or a release without a press, so the game sees them in pairs.
  if (down == mouseDown_) return;
  mouseDown_ = down;
  Push({kMouseFinger, position, phase});
}

void HostInput::ArrowSwipe(bool left, glm::vec2 screenSize) {
  const int finger = left ? kLeftArrowFinger : kRightArrowFinger;
  const glm::vec2 centre = screenSize * 0.5f;
  Push({finger, centre, TouchPhase::Began});
  swipeEnds_.push_back(
      {finger, centre + glm::vec2(left ? -kArrowSwipePixels : kArrowSwipePixels, 0.0f), TouchPhase::Ended});
}

void HostInput::KeyDown(Key key) {
  keysDown_.push_back(key);
  keysHeld_.emplace_back(key, true);
}

void HostInput::KeyUp(Key key) { keysHeld_.emplace_back(key, false); }

void HostInput::Flush(Input& input) {
  // Last frame's swipe ends go first, so a new swipe on the same finger id starts after the old
  // one has ended.
  for (const Touch& t : nextFrame_) input.QueueTouch(t);
  for (const Touch& t : pending_) input.QueueTouch(t);
  for (Key key : keysDown_) input.QueueKeyDown(key);
  // Replayed in order: a key pressed and released within one frame ends up not held.
  for (const auto& [key, held] : keysHeld_) input.SetKeyHeld(key, held);
  nextFrame_ = std::move(swipeEnds_);
  swipeEnds_.clear();
  pending_.clear();
  keysDown_.clear();
  keysHeld_.clear();
}

}  // namespace sr
