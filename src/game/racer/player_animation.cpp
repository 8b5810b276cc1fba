/*
 * Turns the racer's signals into animator flags, a warp effect and a fall. The speed signals set
 * isHighSpeed, which Update compares with the particle system each frame, while a nitro raises the
 * hands and shuts the speed signals out for a moment. A rail end reports the loss, then hands
 * trolley and stickman to physics.
 */
#include "game/racer/player_animation.h"

#include "game/core/observer.h"
#include "game/racer/stickman_events.h"
#include "game/ui/effects_holder.h"
#include "platform/animation/animator.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/field_codecs.h"

PlayerAnimation::PlayerAnimation()
    : teeterHash(sr::Animator::StringToHash("isTeeter")),
      raiseHandsHash(sr::Animator::StringToHash("isRaiseHands")),
      dieHash(sr::Animator::StringToHash("Die")) {}

// Runs in Awake because OnEnable subscribes only if the channel was found. With no effects holder
// at this point warpEffect stays empty, and CheckWarpEffect does nothing.
void PlayerAnimation::CacheComponents() {
  stickmanEvents = GetEntity().GetComponent<StickmanEvents>();
  animator = GetEntity().GetComponentInChildren<sr::Animator>(true);
  if (EffectsHolder* effects = EffectsHolder::Instance())
    if (sr::Entity* warp = effects->warpVFX.Get()) warpEffect = warp->GetComponent<sr::ParticleSystem>();
}

void PlayerAnimation::OnEnable() {
  if (!stickmanEvents) return;
  stickmanEvents->OnRailwayEnd.Subscribe(this, &PlayerAnimation::FallDown);
  stickmanEvents->OnTeeterSwitch.Subscribe(this, &PlayerAnimation::SwitchTeeter);
  stickmanEvents->OnHighSpeedReached.Subscribe(this, &PlayerAnimation::ActivateHighSpeed);
  stickmanEvents->OnSlowSpeed.Subscribe(this, &PlayerAnimation::DeactivateHighSpeed);
  stickmanEvents->OnNitroAnimation.Subscribe(this, &PlayerAnimation::RaiseHands);
}

// The signal carries no state, so each one flips the pose: the first zone starts the teeter and
// the second ends it.
void PlayerAnimation::SwitchTeeter() {
  sr::Log::Info("<color=blue>SwitchTeeter</color>");
  isTeeter = !isTeeter;
  if (animator) animator->SetBool(teeterHash, isTeeter);
}

void PlayerAnimation::ActivateHighSpeed() {
  if (isRaiseHands) return;
  isHighSpeed = true;
  if (animator) animator->SetBool(raiseHandsHash, true);
}

void PlayerAnimation::DeactivateHighSpeed() {
  // Slow speed is signalled every frame, so without this check a nitro taken at low speed would
  // have its hands lowered almost at once. isHighSpeed keeps its value meanwhile, and so does the
  // warp.
  if (isRaiseHands) return;
  isHighSpeed = false;
  if (animator) animator->SetBool(raiseHandsHash, false);
}

void PlayerAnimation::RaiseHands() {
  if (animator) animator->SetBool(raiseHandsHash, true);
  StartCoroutine(RaiseHandsDelay());
}

// Does not lower the hands itself: once the hold ends, the next slow-speed signal does, or they
// stay up if the racer is fast.
sr::Routine PlayerAnimation::RaiseHandsDelay() {
  isRaiseHands = true;
  co_await sr::WaitSeconds(1.5f);
  isRaiseHands = false;
}

void PlayerAnimation::CheckWarpEffect() {
  sr::ParticleSystem* warp = warpEffect.Get();
  if (!warp) return;
  // Acts only on a change, so the effect is not started or stopped anew every frame.
  if (isHighSpeed && !warp->IsPlaying())
    warp->Play();
  else if (!isHighSpeed && warp->IsPlaying())
    warp->Stop();
}

void PlayerAnimation::FallDown() {
  if (Observer* hub = Observer::Instance()) hub->CallOnLoseLevel();
  if (animator) animator->SetTrigger(dieHash);
  AnimateTrolley();
  AnimateStickman();
}

void PlayerAnimation::AnimateTrolley() {
  sr::Rigidbody* body = trolleyRigidbody.Get();
  if (!body) return;
  body->ReleaseToPhysics();
  body->AddRelativeForce(trolleyPushDirection * trolleyPushForce, sr::ForceMode::Impulse);
}

void PlayerAnimation::AnimateStickman() {
  sr::Rigidbody* body = stickmanRigidbody.Get();
  if (!body) return;
  // Released first, so that the push meets a body already under physics. The impulse is (0, -0.3,
  // 1.5) along the body's own axes: forward and slightly down.
  body->ReleaseToPhysics();
  body->AddRelativeForce(stickmanPushDirection * stickmanPushForce, sr::ForceMode::Impulse);
}

void PlayerAnimation::Reflect(sr::TypeBuilder<PlayerAnimation>& b) {
  b.Field("trolleyRigidbody", &PlayerAnimation::trolleyRigidbody)
      .Field("stickmanRigidbody", &PlayerAnimation::stickmanRigidbody);
}
