/*
 * The look rests on a few flags shared by the signal handlers, the nitro's timed hold and the
 * per-frame warp check. The components are looked up once, in Awake, and each use checks for a
 * missing one.
 */
#pragma once
#include <glm/glm.hpp>

#include "platform/routines/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

class StickmanEvents;
namespace sr {
class Animator;
class ParticleSystem;
class Rigidbody;
}  // namespace sr

// The player's look: teeter pose, raised hands, the speed warp, and the fall at a rail end.
class PlayerAnimation : public sr::Component {
 public:
  PlayerAnimation();
  void Awake() override { CacheComponents(); }
  void OnEnable() override;
  void Update() override { CheckWarpEffect(); }

  static void Reflect(sr::TypeBuilder<PlayerAnimation>& b);

 private:
  void CacheComponents();
  void SwitchTeeter();
  void ActivateHighSpeed();
  void DeactivateHighSpeed();
  void RaiseHands();
  sr::Routine RaiseHandsDelay();
  void CheckWarpEffect();
  void FallDown();
  void AnimateTrolley();
  void AnimateStickman();

  // Set through reflection; the fall skips a body that is unset.
  sr::Ref<sr::Rigidbody> trolleyRigidbody;
  sr::Ref<sr::Rigidbody> stickmanRigidbody;
  StickmanEvents* stickmanEvents = nullptr;
  sr::Animator* animator = nullptr;
  sr::Ref<sr::ParticleSystem> warpEffect;
  int teeterHash;
  int raiseHandsHash;
  int dieHash;
  bool isHighSpeed = false;
  // While true, the speed signals change neither the hands nor isHighSpeed.
  bool isRaiseHands = false;
  bool isTeeter = false;
  // Not unit length, so its size counts too: times the force of 10 it gives an impulse of (0, 15,
  // -2).
  glm::vec3 trolleyPushDirection{0.0f, 1.5f, -0.2f};
  glm::vec3 stickmanPushDirection{0.0f, -0.1f, 0.5f};
  float trolleyPushForce = 10.0f;
  float stickmanPushForce = 3.0f;
};
