/*
 * Holds what a knock-down needs between its stages: the component pointers found in Awake, the two
 * bodies to push and the strength of each push. Kick signals lead to Kick, and FallDown to the
 * pushes and the delayed switch-off.
 */
#pragma once
#include <glm/glm.hpp>
#include <optional>

#include "platform/routines/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

class EnemyAnimationEvents;
class StickmanMovement;
namespace sr {
class Animator;
class Rigidbody;
class SplineFollower;
}  // namespace sr

// A rival's knock-down: kicked aside or upwards, then the fall, then gone.
class EnemyAnimation : public sr::Component {
 public:
  EnemyAnimation();
  void Awake() override { CacheComponents(); }
  void OnEnable() override;

  static void Reflect(sr::TypeBuilder<EnemyAnimation>& b);

 private:
  void CacheComponents();
  void GetKickedFromBehind();
  void GetKickedFromLeft();
  void GetKickedFromRight();
  // An empty rotation means the throw leaves the entity's orientation alone.
  void Kick(const glm::vec3& target, std::optional<glm::quat> rotation);
  sr::Routine FallDownForSeconds(float timer);
  void FallDown();
  void AnimateTrolley();
  void AnimateStickman();
  sr::Routine Deactivate();

  // Filled in through Reflect; a body left empty is skipped when the rival falls.
  sr::Ref<sr::Rigidbody> trolleyRigidbody;
  sr::Ref<sr::Rigidbody> stickmanRigidbody;
  EnemyAnimationEvents* enemyAnimationEvents = nullptr;
  sr::SplineFollower* follower = nullptr;
  StickmanMovement* movement = nullptr;
  sr::Animator* animator = nullptr;
  // Push directions are used at their own length, so changing one alters the strength as well as
  // the angle.
  glm::vec3 trolleyPushDirection{0.0f, -0.5f, 1.0f};
  glm::vec3 stickmanPushDirection{0.0f, -0.1f, 0.5f};
  float trolleyPushForce = 10.0f;
  float stickmanPushForce = 3.0f;
  int dieHash;
};
