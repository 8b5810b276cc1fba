#pragma once
#include <cstdint>

namespace sr {

// Game time: seconds since the engine started, advanced by each frame's delta (time scale 1). While paused
// it stands still; the unscaled clock counts every frame run, paused or not, for menus and input scripts.
struct GameTime {
  static constexpr float kFixedDeltaTime = 0.02f;
  double time = 0;          // seconds, double inside
  float deltaTime = 0;      // this frame's delta
  uint64_t frameCount = 0;  // frames run so far
  uint64_t physicsSteps = 0;
  double fixedTime = 0;  // time of the last physics step
  bool paused = false;
  double unscaledTime = 0;      // seconds of frames run, pauses included
  float unscaledDeltaTime = 0;  // this frame's delta, also while paused

  float Time() const { return static_cast<float>(time); }
};

}  // namespace sr
