/*
 * Passes a player's entry into the zone on to the linked racer as OnActivate, but only after that
 * racer's OnActivateTrigger has armed the zone.
 */
#include "game/rivals/enemy_activation_trigger.h"

#include "game/core/game_constants.h"
#include "game/racer/stickman_events.h"
#include "platform/physics/collider.h"
#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"

void EnemyActivationTrigger::OnEnable() {
  if (StickmanEvents* events = stickmanEvents.Get())
    events->OnActivateTrigger.Subscribe(this, &EnemyActivationTrigger::Activate);
}

void EnemyActivationTrigger::OnTriggerEnter(sr::Collider& other) {
  // Nothing here disarms the zone, so a later entry by the player raises OnActivate again.
  if (!other.GetEntity().CompareTag(GameConstants::TagPlayer) || !isActive) return;
  if (StickmanEvents* events = stickmanEvents.Get()) events->OnActivate.Raise();
}

void EnemyActivationTrigger::Reflect(sr::TypeBuilder<EnemyActivationTrigger>& b) {
  b.Field("stickmanEvents", &EnemyActivationTrigger::stickmanEvents);
}
