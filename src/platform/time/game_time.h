#pragma once
#include <cstdint>

namespace sr {

// Game time: seconds since the engine started, advanced by each frame's delta (time scale 1).
struct GameTime {
  static constexpr float kFixedDeltaTime = 0.02f;
  double time = 0;          // seconds, double inside
  float deltaTime = 0;      // this frame's delta
  uint64_t frameCount = 0;  // frames run so far
  uint64_t physicsSteps = 0;
  double fixedTime = 0;     // time of the last physics step
  bool paused = false;

  float Time() const { return static_cast<float>(time); }
};

}  // namespace sr
