/*
 * Collects SDL events between two calls of Flush and hands them to the game's input in one go.
 * Handle sorts them: requests to the host are returned at once, fingers, mouse and arrows become
 * touches through Push, and other known keys are kept as presses and held changes. An arrow's
 * swipe spans two flushes, its end waiting in swipeEnds_ and then in nextFrame_.
 */
#include "app/input_mapper.h"

#include <SDL.h>

#include <algorithm>

namespace sr {

namespace {

// Letters, digits and F keys are mapped by their offset, so Key must list them in the same
// unbroken order as SDL: SDLK_c gives Key::A plus 2. On false `out` is not set, and callers must
// not read it.
bool KeyFromSdl(SDL_Keycode code, Key& out) {
  if (code >= SDLK_a && code <= SDLK_z) {
    out = static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    return true;
  }
  if (code >= SDLK_0 && code <= SDLK_9) {
    out = static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
    return true;
  }
  if (code >= SDLK_F1 && code <= SDLK_F12) {
    out = static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    return true;
  }
  switch (code) {
    case SDLK_UP: out = Key::Up; return true;
    case SDLK_DOWN: out = Key::Down; return true;
    case SDLK_SPACE: out = Key::Space; return true;
    case SDLK_RETURN: out = Key::Return; return true;
    case SDLK_TAB: out = Key::Tab; return true;
    case SDLK_BACKSPACE: out = Key::Backspace; return true;
    // A phone's Back button is the game's Escape: both open and close the pause and the settings.
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: out = Key::Escape; return true;
    default: return false;
  }
}

}  // namespace

// With 1 and 2 down, lifting 1 frees that id, and the next finger gets 1 again.
int InputMapper::FingerFor(std::int64_t sdlFinger, bool begin) {
  if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second;
  if (!begin) return -1;  // a finger that went down before the window had focus
  // The smallest free id: 0 is the mouse, so fingers count from 1 the way phones number them.
  int id = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& entry) { return entry.second == id; })) ++id;
  fingers_[sdlFinger] = id;
  return id;
}

// Began, a move to 10 and a move to 20 are kept as Began and one move to 20. The search stops at
// the finger's newest entry, so a move is not folded back past a Began or Ended.
void InputMapper::Push(const Touch& touch) {
  if (touch.phase == TouchPhase::Moved) {
    // Only the latest position of a drag matters within a frame.
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
      if (it->fingerId != touch.fingerId) continue;
      if (it->phase == TouchPhase::Moved) {
        it->position = touch.position;
        return;
      }
      break;
    }
  }
  pending_.push_back(touch);
}

HostAction InputMapper::Handle(const SDL_Event& event, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
  const glm::vec2 drawable(drawableSize);
  // At least 1, so that a window reported with no size does not cause a division by zero.
  const glm::vec2 window(std::max(windowSize.x, 1), std::max(windowSize.y, 1));
  // SDL counts y down from the top; the game counts it up from the bottom.
  const auto fromWindow = [&](int x, int y) {
    // With a window of 800x600 and a drawable of 1600x1200, the mouse at (100, 50) lands at (200,
    // 1100).
    return glm::vec2(static_cast<float>(x) * drawable.x / window.x, drawable.y - static_cast<float>(y) * drawable.y / window.y);
  };
  const auto fromNormalised = [&](float x, float y) { return glm::vec2(x * drawable.x, (1.0f - y) * drawable.y); };

  switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const bool down = event.type == SDL_FINGERDOWN, up = event.type == SDL_FINGERUP;
      const int finger = FingerFor(event.tfinger.fingerId, down);
      if (finger < 0) break;
      Push({finger, fromNormalised(event.tfinger.x, event.tfinger.y),
            down ? TouchPhase::Began : up ? TouchPhase::Ended : TouchPhase::Moved});
      // The id is freed only after the touch's end has been pushed with it.
      if (up) fingers_.erase(event.tfinger.fingerId);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also reports fingers as a mouse; those already came in as fingers.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      // A press while already down, or a release without a press, is ignored, so the mouse's Began
      // and Ended alternate.
      if (down == mouseDown_) break;
      mouseDown_ = down;
      Push({kMouseFinger, fromWindow(event.button.x, event.button.y), down ? TouchPhase::Began : TouchPhase::Ended});
      break;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      Push({kMouseFinger, fromWindow(event.motion.x, event.motion.y), TouchPhase::Moved});
      break;
    case SDL_KEYDOWN: {
      if (event.key.repeat) break;
      const SDL_Keycode code = event.key.keysym.sym;
      if (code == SDLK_F1) return HostAction::ToggleDevMenu;
      if (code == SDLK_F11) return HostAction::ToggleFullscreen;
      if (code == SDLK_F12) return HostAction::Screenshot;
      if (code == SDLK_LEFT || code == SDLK_RIGHT) {
        const bool left = code == SDLK_LEFT;
        const int finger = left ? kLeftArrowFinger : kRightArrowFinger;
        const glm::vec2 centre = drawable * 0.5f;
        // The touch begins at the centre now; its end, 120 pixels to the side, is held for a later
        // flush, so the two do not reach the game together.
        Push({finger, centre, TouchPhase::Began});
        swipeEnds_.push_back({finger, centre + glm::vec2(left ? -kArrowSwipePixels : kArrowSwipePixels, 0.0f),
                              TouchPhase::Ended});
        break;
      }
      Key key;
      if (KeyFromSdl(code, key)) {
        // The press is kept apart from the held state, so a key tapped and released between two
        // flushes is still queued as a press.
        keysDown_.push_back(key);
        keysHeld_.emplace_back(key, true);
      }
      break;
    }
    case SDL_KEYUP: {
      Key key;
      if (KeyFromSdl(event.key.keysym.sym, key)) keysHeld_.emplace_back(key, false);
      break;
    }
    default:
      break;
  }
  return HostAction::None;
}

void InputMapper::Flush(Input& input) {
  for (const Touch& t : nextFrame_) input.QueueTouch(t);
  for (const Touch& t : pending_) input.QueueTouch(t);
  for (Key key : keysDown_) input.QueueKeyDown(key);
  for (const auto& [key, held] : keysHeld_) input.SetKeyHeld(key, held);
  // Ends gathered since the last call move up for the next one, once the earlier ones have been
  // queued above. The clear makes sure the moved-from vector is empty.
  nextFrame_ = std::move(swipeEnds_);
  swipeEnds_.clear();
  pending_.clear();
  keysDown_.clear();
  keysHeld_.clear();
}

}  // namespace sr
