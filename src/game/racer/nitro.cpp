/*
 * Raises the racer's speed multiplier and nitro animation signals on contact, then sets the
 * multiplier back to 1 from a coroutine once the nitro time is over.
 */
#include "game/racer/nitro.h"

#include "game/core/game_constants.h"
#include "game/racer/stickman_events.h"
#include "platform/animation/animator.h"
#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"

void Nitro::Awake() { animator = GetEntity().GetComponent<sr::Animator>(); }

void Nitro::Trigger(StickmanEvents& stickmanEvents) {
  taken_ = true;
  // Passed as a Ref, since the coroutine outlasts this call and must look the racer up again after
  // its wait.
  StartCoroutine(Effect(sr::Ref<StickmanEvents>(&stickmanEvents)));
  DestroyAnimation();
}

sr::Routine Nitro::Effect(sr::Ref<StickmanEvents> stickmanEvents) {
  if (StickmanEvents* events = stickmanEvents.Get()) {
    events->OnMultiplySpeed.Raise(GameConstants::nitroMultiplier);
    events->OnNitroAnimation.Raise();
  }
  co_await sr::WaitSeconds(GameConstants::nitroTime);
  if (StickmanEvents* events = stickmanEvents.Get()) events->OnMultiplySpeed.Raise(1.0f);
}

void Nitro::DestroyAnimation() {
  static const int destroyHash = sr::Animator::StringToHash("OnDestroy");
  if (animator) animator->SetTrigger(destroyHash);
}
