/*
 * Feeds hand-built SDL events to InputMapper and checks the touches and keys the game then sees.
 * Handle turns an event into a host action or gathers it; Flush hands the gathered ones to Input,
 * and BeginFrame makes them the current frame's. Mouse, fingers and arrow keys come out as touches
 * in drawable pixels with y up, the mouse as id 0 and fingers from 1.
 */
#include "app/hosts/input_mapper.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace sr {
namespace {

// A 540 x 960 window on a screen with two pixels per unit.
const glm::ivec2 kWindow(540, 960), kDrawable(1080, 1920);

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  // Motion and button events sit in different members of the SDL_Event union, so the type decides
  // which one is filled.
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
  }
  return e;
}

// x and y are fractions of the window from 0 to 1, with y down, as SDL reports fingers.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode code) {
  // Zeroed, so key.repeat is 0 and the press counts as a first one.
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = code;
  return e;
}

class InputMapperTest : public ::testing::Test {
 protected:
  HostAction Handle(const SDL_Event& e) { return mapper_.Handle(e, kWindow, kDrawable); }
  // Hands the gathered events to the game and starts its frame, as the host does.
  const std::vector<Touch>& NextFrame() {
    // Flush comes first so that BeginFrame finds the events. The list returned belongs to Input;
    // the tests copy it with auto before they ask for another frame.
    mapper_.Flush(input_);
    input_.BeginFrame();
    return input_.Touches();
  }

  InputMapper mapper_;
  Input input_;
};

TEST_F(InputMapperTest, LeftMouseButtonIsTouchZeroInDrawablePixelsWithYUp) {
  // Two pixels a unit and y flipped: (270, 0) becomes (540, 1920), and (10, 960) below becomes
  // (20, 0).
  Handle(Mouse(SDL_MOUSEBUTTONDOWN, 270, 0));
  Handle(Mouse(SDL_MOUSEMOTION, 100, 900));
  Handle(Mouse(SDL_MOUSEMOTION, 10, 960));  // a drag's moves fold into its latest position
  auto touches = NextFrame();
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].fingerId, 0);
  EXPECT_EQ(touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(touches[0].position, glm::vec2(540.0f, 1920.0f));
  EXPECT_EQ(touches[1].phase, TouchPhase::Moved);
  EXPECT_EQ(touches[1].position, glm::vec2(20.0f, 0.0f));

  Handle(Mouse(SDL_MOUSEBUTTONUP, 135, 480));
  Handle(Mouse(SDL_MOUSEMOTION, 0, 0));  // not dragging any more
  touches = NextFrame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
  EXPECT_EQ(touches[0].position, glm::vec2(270.0f, 960.0f));
}

TEST_F(InputMapperTest, FingersGetSmallIdsAndTheMouseCopiesOfThemAreIgnored) {
  Handle(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f));
  // The same point as the finger, marked by SDL as made from a touch; if counted, it would be a
  // third touch.
  Handle(Mouse(SDL_MOUSEBUTTONDOWN, 135, 720, SDL_TOUCH_MOUSEID));
  Handle(Finger(SDL_FINGERDOWN, 12, 0.5f, 0.5f));
  auto touches = NextFrame();
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].fingerId, 1);
  EXPECT_EQ(touches[0].position, glm::vec2(270.0f, 480.0f));
  EXPECT_EQ(touches[1].fingerId, 2);

  // Id 1 is freed at once, so one frame holds both its Ended and the next finger's Began; finger
  // 12 still has id 2.
  Handle(Finger(SDL_FINGERUP, 77, 0.25f, 0.75f));
  Handle(Finger(SDL_FINGERMOTION, 5, 0.1f, 0.1f));  // went down before we saw it: dropped
  Handle(Finger(SDL_FINGERDOWN, 99, 0.1f, 0.1f));   // reuses the freed id
  touches = NextFrame();
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].fingerId, 1);
  EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
  EXPECT_EQ(touches[1].fingerId, 1);
  EXPECT_EQ(touches[1].phase, TouchPhase::Began);
}

TEST_F(InputMapperTest, ArrowKeysSwipeFromTheCentreOverTwoFrames) {
  // No key-up is sent: the swipe ends by itself in the second frame, 120 pixels to the side, and
  // the third is empty, ready for the other arrow.
  for (const auto& [code, dx] : {std::pair{SDLK_LEFT, -120.0f}, std::pair{SDLK_RIGHT, 120.0f}}) {
    Handle(KeyEvent(SDL_KEYDOWN, code));
    auto touches = NextFrame();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(touches[0].position, glm::vec2(540.0f, 960.0f));
    EXPECT_FALSE(input_.GetKeyDown(Key::Left) || input_.GetKeyDown(Key::Right));
    touches = NextFrame();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(touches[0].position, glm::vec2(540.0f + dx, 960.0f));
    EXPECT_TRUE(NextFrame().empty());
  }
}

TEST_F(InputMapperTest, HostKeysGoToTheHostAndOtherKeysToTheGame) {
  EXPECT_EQ(Handle(KeyEvent(SDL_KEYDOWN, SDLK_F1)), HostAction::ToggleDevMenu);
  EXPECT_EQ(Handle(KeyEvent(SDL_KEYDOWN, SDLK_F11)), HostAction::ToggleFullscreen);
  EXPECT_EQ(Handle(KeyEvent(SDL_KEYDOWN, SDLK_F12)), HostAction::Screenshot);
  // A held key repeats its key-down; acting on it would keep flipping fullscreen.
  SDL_Event repeat = KeyEvent(SDL_KEYDOWN, SDLK_F11);
  repeat.key.repeat = 1;
  EXPECT_EQ(Handle(repeat), HostAction::None);

  EXPECT_EQ(Handle(KeyEvent(SDL_KEYDOWN, SDLK_r)), HostAction::None);
  Handle(KeyEvent(SDL_KEYDOWN, SDLK_SPACE));
  NextFrame();
  EXPECT_TRUE(input_.GetKeyDown(Key::R));
  EXPECT_TRUE(input_.GetKeyDown(Key::Space));
  EXPECT_FALSE(input_.GetKeyDown(Key::F1));

  // Escape and a phone's Back button are the game's: they pause and close its menus.
  for (SDL_Keycode back : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    EXPECT_EQ(Handle(KeyEvent(SDL_KEYDOWN, back)), HostAction::None);
    // No key-up comes between the two keys, yet the second must still read as a new press.
    NextFrame();
    EXPECT_TRUE(input_.GetKeyDown(Key::Escape));
  }

  Handle(KeyEvent(SDL_KEYUP, SDLK_r));
  NextFrame();
  EXPECT_FALSE(input_.GetKey(Key::R));
  EXPECT_TRUE(input_.GetKey(Key::Space));  // still held
}

}  // namespace
}  // namespace sr
