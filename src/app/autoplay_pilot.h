#pragma once
#include <glm/glm.hpp>

namespace sr {

class Engine;
class Entity;
class RailSpline;

// Plays as a person would, only through the input layer: it presses the start and next-level buttons
// and swipes to the rail that runs furthest ahead without a wall, in time.
class AutoplayPilot {
 public:
  // Before a frame that runs at game time `frameTime`.
  void BeforeFrame(Engine& engine, double frameTime);
  int SwipesSent() const { return swipes_; }

 private:
  bool PressIfShown(Engine& engine, const char* button, double frameTime);
  void Steer(Engine& engine, Entity& player, double frameTime);
  // How far ahead of z the rail at world x runs clear: to its end or to the first wall on it.
  float ClearRunAhead(Engine& engine, RailSpline& rail, float z) const;

  double nextActionTime_ = 0;
  double buttonSeenSince_ = -1;
  int swipes_ = 0;
  bool pendingRelease_ = false;
  glm::vec2 releaseAt_{0.0f};
};

}  // namespace sr
