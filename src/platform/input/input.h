#pragma once
#include <bitset>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace sr {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// A finger on the screen, in pixels with x to the right and y up (origin bottom-left).
struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  TouchPhase phase = TouchPhase::Began;
  // The finger went down on a button that keeps its touches to itself (see Button::claimsTouch).
  bool claimedByUI = false;
};

enum class Key {
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Left,
  Right,
  Up,
  Down,
  Escape,
  Space,
  Return,
  Tab,
  Backspace,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};
// "A", "LEFT", "F1" ...; returns false for an unknown name.
bool KeyFromName(const std::string& name, Key& out);
std::string KeyName(Key key);

// This frame's input as the game sees it: touches in platform order and the keys that went down.
// Producers (windowed events, scripts, the autoplay pilot) queue input for the next frame; the engine
// moves the queue into the frame at the start of its input step.
class Input {
 public:
  // Producers.
  void QueueTouch(const Touch& touch) { queuedTouches_.push_back(touch); }
  void QueueKeyDown(Key key) { queuedKeys_.set(static_cast<size_t>(key)); }
  void SetKeyHeld(Key key, bool held) { held_.set(static_cast<size_t>(key), held); }

  // What is queued for the coming frame (recorders read it before the frame runs).
  const std::vector<Touch>& QueuedTouches() const { return queuedTouches_; }
  bool IsKeyQueued(Key key) const { return queuedKeys_.test(static_cast<size_t>(key)); }

  // Engine.
  void BeginFrame();
  void ClaimTouch(int index) { touches_[static_cast<size_t>(index)].claimedByUI = true; }

  // Consumers.
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_[static_cast<size_t>(index)]; }
  const std::vector<Touch>& Touches() const { return touches_; }
  bool GetKeyDown(Key key) const { return keysDown_.test(static_cast<size_t>(key)); }
  bool GetKey(Key key) const { return held_.test(static_cast<size_t>(key)) || GetKeyDown(key); }

  // Screen size in pixels (the simulated 1080 x 1920 headless).
  glm::vec2 ScreenSize() const { return screen_; }
  void SetScreenSize(glm::vec2 size) { screen_ = size; }

 private:
  std::vector<Touch> touches_;
  std::vector<Touch> queuedTouches_;
  std::bitset<static_cast<size_t>(Key::Count)> keysDown_;
  std::bitset<static_cast<size_t>(Key::Count)> queuedKeys_;
  std::bitset<static_cast<size_t>(Key::Count)> held_;
  glm::vec2 screen_{1080.0f, 1920.0f};
};

}  // namespace sr
