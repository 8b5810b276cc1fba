/*
 * Translates SDL events into touches and keys for the game, or into an action for the host.
 * Fingers and mouse are first brought to the same drawable pixels, then gathered until the flush.
 * Keys meant for the host are returned at once and do not reach the game as key presses; the left
 * and right arrows become swipes.
 */
#include "app/hosts/input_mapper.h"

#include <SDL.h>

#include <algorithm>

namespace sr {

namespace {

// Returns false and leaves `out` unset for a key the game does not know, so callers must test the
// result first.
bool KeyFromSdl(SDL_Keycode code, Key& out) {
  if (code >= SDLK_a && code <= SDLK_z) {
    // Relies on Key listing its letters in SDL's order without gaps: C is 2 past A in both. The
    // digits and function keys below need the same.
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
    case SDLK_UP:
      out = Key::Up;
      return true;
    case SDLK_DOWN:
      out = Key::Down;
      return true;
    case SDLK_SPACE:
      out = Key::Space;
      return true;
    case SDLK_RETURN:
      out = Key::Return;
      return true;
    case SDLK_TAB:
      out = Key::Tab;
      return true;
    case SDLK_BACKSPACE:
      out = Key::Backspace;
      return true;
    // A phone's Back button is the game's Escape: both open and close the pause and the settings.
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      out = Key::Escape;
      return true;
    default:
      return false;
  }
}

}  // namespace

HostAction InputMapper::Handle(const SDL_Event& event, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
  const glm::vec2 drawable(drawableSize);
  // At least 1 each way, so a window reported with no size does not divide by zero.
  const glm::vec2 window(std::max(windowSize.x, 1), std::max(windowSize.y, 1));
  // SDL counts y down from the top; the game counts it up from the bottom.
  const auto fromWindow = [&](int x, int y) {
    // For an 800x600 window with a 1600x1200 drawable, a click at (200, 150) lands at (400, 900).
    return glm::vec2(static_cast<float>(x) * drawable.x / window.x,
                     drawable.y - static_cast<float>(y) * drawable.y / window.y);
  };
  const auto fromNormalised = [&](float x, float y) {
    // Finger positions run from 0 to 1, so the window's size plays no part: a y of 0.25 is 900 of
    // 1200.
    return glm::vec2(x * drawable.x, (1.0f - y) * drawable.y);
  };

  switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
      gathered_.Finger(event.tfinger.fingerId, fromNormalised(event.tfinger.x, event.tfinger.y), phase);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also reports fingers as a mouse; those already came in as fingers.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      gathered_.Mouse(fromWindow(event.button.x, event.button.y),
                      event.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended);
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      gathered_.Mouse(fromWindow(event.motion.x, event.motion.y), TouchPhase::Moved);
      break;
    case SDL_KEYDOWN: {
      // Holding a key down counts once; otherwise F11 would keep toggling and an arrow would keep
      // swiping.
      if (event.key.repeat) break;
      const SDL_Keycode code = event.key.keysym.sym;
      if (code == SDLK_F1) return HostAction::ToggleDevMenu;
      if (code == SDLK_F11) return HostAction::ToggleFullscreen;
      if (code == SDLK_F12) return HostAction::Screenshot;
      if (code == SDLK_LEFT || code == SDLK_RIGHT) {
        gathered_.ArrowSwipe(code == SDLK_LEFT, drawable);
        break;
      }
      Key key;
      if (KeyFromSdl(code, key)) gathered_.KeyDown(key);
      break;
    }
    case SDL_KEYUP: {
      Key key;
      // The left and right arrows have no entry in KeyFromSdl, so their release does nothing: the
      // swipe ends by itself.
      if (KeyFromSdl(event.key.keysym.sym, key)) gathered_.KeyUp(key);
      break;
    }
    default:
      break;
  }
  return HostAction::None;
}

}  // namespace sr
