#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace sr {
class Appearance;
class Rigidbody;
}  // namespace sr

// Keeps the camera's view of the player clear of the rivals it knocks over. A rammed rival is tweened 8
// units up or aside and then thrown by physics, and the player rides on under or past it, so its bodies can
// end up between the camera (25 behind, 11 up) and the player. The pushes stay as they are; a thrown rival
// whose body comes within `clearance` of the line from the camera to the player is no longer drawn, for the
// rest of its fall (it is behind the camera moments later, and out of the race for good).
class ClearView : public sr::Component {
 public:
  float clearance = 2.5f;
  // The line of sight ends this short of the player, so that a rival rammed beside it stays in view.
  static constexpr float kShortOfPlayer = 3.0f;
  // Where on the player the camera looks: the middle of the rider.
  static constexpr float kPlayerMiddle = 1.2f;

  void Start() override;
  void LateUpdate() override;

  // The distance from `point` to the line of sight from `camera` to `player`, ending kShortOfPlayer before
  // it.
  static float DistanceFromSight(const glm::vec3& point, const glm::vec3& camera, const glm::vec3& player);

  static void Reflect(sr::TypeBuilder<ClearView>& b);

 private:
  struct Thrown {
    sr::Ref<sr::Appearance> look;
    std::vector<sr::Ref<sr::Rigidbody>> bodies;
    bool thrown = false;
  };
  std::vector<Thrown> rivals_;
};
