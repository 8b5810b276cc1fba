/*
 * Plays a rival's knock-down in stages. A kick signal stops the ride and throws the entity aside
 * or upwards, and after the throw a coroutine raises FallDown. That signal triggers the death
 * animation, pushes the trolley and the stickman as physics bodies, and starts the delay before
 * the entity is switched off. FallDown can also be raised from outside, which skips the kick.
 */
#include "game/rivals/enemy_animation.h"

#include "game/racer/stickman_movement.h"
#include "game/rivals/enemy_animation_events.h"
#include "platform/animation/animator.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"
#include "platform/splines/rail_spline.h"

namespace {
constexpr float kKickDistance = 8.0f;
constexpr float kKickTime = 0.5f;
constexpr float kDeactivateDelay = 4.0f;
}  // namespace

// Hashed once here, so the fall can set the trigger without hashing the name again.
EnemyAnimation::EnemyAnimation() : dieHash(sr::Animator::StringToHash("Die")) {}

void EnemyAnimation::CacheComponents() {
  enemyAnimationEvents = GetEntity().GetComponent<EnemyAnimationEvents>();
  follower = GetEntity().GetComponent<sr::SplineFollower>();
  movement = GetEntity().GetComponent<StickmanMovement>();
  animator = GetEntity().GetComponentInChildren<sr::Animator>(true);
}

void EnemyAnimation::OnEnable() {
  if (!enemyAnimationEvents) return;
  enemyAnimationEvents->OnKickFromBehind.Subscribe(this, &EnemyAnimation::GetKickedFromBehind);
  enemyAnimationEvents->OnKickLeft.Subscribe(this, &EnemyAnimation::GetKickedFromLeft);
  enemyAnimationEvents->OnKickRight.Subscribe(this, &EnemyAnimation::GetKickedFromRight);
  enemyAnimationEvents->FallDown.Subscribe(this, &EnemyAnimation::FallDown);
  // A second listener on the same signal, so the rival is switched off after any fall, whether or
  // not a kick came first.
  enemyAnimationEvents->FallDown.Subscribe([this] { StartCoroutine(Deactivate()); }, this, this);
}

void EnemyAnimation::GetKickedFromBehind() {
  const sr::Entity& e = GetEntity();
  // No rotation is passed, so the rival keeps its pose while it flies up.
  Kick(e.Position() + kKickDistance * e.Up(), std::nullopt);
}

void EnemyAnimation::GetKickedFromLeft() {
  const sr::Entity& e = GetEntity();
  // Still faces forward, but its up axis tips to the left. With Right at (1, 0, 0), a rival at x 4
  // lands at x -4.
  Kick(e.Position() - kKickDistance * e.Right(), sr::LookRotation(e.Forward(), -e.Right()));
}

void EnemyAnimation::GetKickedFromRight() {
  const sr::Entity& e = GetEntity();
  Kick(e.Position() + kKickDistance * e.Right(), sr::LookRotation(e.Forward(), e.Right()));
}

void EnemyAnimation::Kick(const glm::vec3& target, std::optional<glm::quat> rotation) {
  // Stopped for good, not only for now: a rival rammed before its delayed start must not ride on later.
  if (movement)
    movement->KnockDown();
  else if (follower)
    follower->follow = false;
  sr::TweenSystem& tweens = GetEngine().Tweens();
  tweens.Move(GetEntity(), target, kKickTime);
  if (rotation) tweens.Rotate(GetEntity(), *rotation, kKickTime);
  // Waits as long as the tweens take, so the fall begins where the throw ends.
  StartCoroutine(FallDownForSeconds(kKickTime));
}

sr::Routine EnemyAnimation::FallDownForSeconds(float timer) {
  co_await sr::WaitSeconds(timer);
  // Needs no null check: kicks arrive through this component's own signals, so it was found in
  // Awake.
  enemyAnimationEvents->FallDown.Raise();
  sr::Log::Info(GetEntity().Name(), " was knocked over");
}

void EnemyAnimation::FallDown() {
  if (animator) animator->SetTrigger(dieHash);
  AnimateTrolley();
  AnimateStickman();
}

void EnemyAnimation::AnimateTrolley() {
  sr::Rigidbody* body = trolleyRigidbody.Get();
  if (!body) return;
  // Released first, so that the impulse acts on a body physics is already moving.
  body->ReleaseToPhysics();
  // The direction is not normalised, so its length counts too: (0, -0.5, 1) times 10 gives an
  // impulse of (0, -5, 10).
  body->AddForce(trolleyPushDirection * trolleyPushForce, sr::ForceMode::Impulse);
}

void EnemyAnimation::AnimateStickman() {
  sr::Rigidbody* body = stickmanRigidbody.Get();
  if (!body) return;
  body->ReleaseToPhysics();
  body->AddForce(stickmanPushDirection * stickmanPushForce, sr::ForceMode::Impulse);
}

sr::Routine EnemyAnimation::Deactivate() {
  co_await sr::WaitSeconds(kDeactivateDelay);
  GetEntity().SetActive(false);
}

void EnemyAnimation::Reflect(sr::TypeBuilder<EnemyAnimation>& b) {
  b.Field("trolleyRigidbody", &EnemyAnimation::trolleyRigidbody)
      .Field("stickmanRigidbody", &EnemyAnimation::stickmanRigidbody);
}
