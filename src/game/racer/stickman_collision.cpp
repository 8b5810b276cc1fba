/*
 * Sorts physics contacts into signals on the channel of the racer above this collider. Trigger
 * volumes are told apart by tag: some carry a component that is handed the channel and acts on it,
 * others just raise a signal. Solid hits matter only on a rival struck by the player, where the
 * contact normal picks the kick animation and the kind of hit.
 */
#include "game/racer/stickman_collision.h"

#include <cmath>
#include <cstdio>

#include "game/core/game_constants.h"
#include "game/racer/i_modificator.h"
#include "game/racer/i_obstacle.h"
#include "game/racer/i_rail_modificator.h"
#include "game/racer/stickman_events.h"
#include "game/rivals/enemy_animation_events.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"

namespace {
// Anything that rounds to zero prints as 0.0: a contact normal's -0.0 parts read as noise in the log.
float WithoutNegativeZero(float value) { return std::fabs(value) < 0.05f ? 0.0f : value; }

// On the stack: a hit mid-race must not allocate.
struct VectorText {
  explicit VectorText(const glm::vec3& v) {
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", WithoutNegativeZero(v.x), WithoutNegativeZero(v.y),
                  WithoutNegativeZero(v.z));
  }
  // A unit normal needs at most 18 characters, as in "(-1.0, -1.0, -1.0)"; snprintf cuts off
  // longer text rather than overrun.
  char text[96];
};
}  // namespace

// Searches the parents too, as the collider may sit below the racer's root. The player has no
// EnemyAnimationEvents, which is what makes OnCollisionEnter ignore it.
void StickmanCollision::CacheComponents() {
  stickmanEvents = GetEntity().GetComponentInParent<StickmanEvents>();
  enemyAnimationEvents = GetEntity().GetComponentInParent<EnemyAnimationEvents>();
}

void StickmanCollision::OnTriggerEnter(sr::Collider& other) {
  StickmanEvents* events = stickmanEvents.Get();
  if (!events) return;
  sr::Entity& entity = other.GetEntity();
  if (entity.CompareTag(GameConstants::TagObstacle)) {
    sr::Log::Info("Trigger with Wall!");
    // The tag only selects the interface to look for; a tagged entity without that component is
    // passed over.
    if (auto* obstacle = entity.GetComponent<IObstacle>()) obstacle->Initiate(*events);
  }
  if (entity.CompareTag(GameConstants::TagModificator))
    if (auto* modificator = entity.GetComponent<IModificator>()) modificator->Trigger(*events);
  if (entity.CompareTag(GameConstants::TagRailModificator))
    if (auto* modificator = entity.GetComponent<IRailModificator>()) modificator->Play(*events);
  if (entity.CompareTag(GameConstants::TagFinish)) events->OnFinish.Raise();
  if (entity.CompareTag(GameConstants::TagEdge)) events->OnRailwayEnd.Raise();
  if (entity.CompareTag(GameConstants::TagTeeterSwitcher)) events->OnTeeterSwitch.Raise();
}

// Only rail stretches have an exit action, so other tags end here. Stop goes to the same channel
// that Play was given on entry.
void StickmanCollision::OnTriggerExit(sr::Collider& other) {
  StickmanEvents* events = stickmanEvents.Get();
  if (!events || !other.GetEntity().CompareTag(GameConstants::TagRailModificator)) return;
  if (auto* modificator = other.GetEntity().GetComponent<IRailModificator>()) modificator->Stop(*events);
}

void StickmanCollision::OnCollisionEnter(const sr::Collision& collision) {
  // Only a rival reacts, and only to the player's trolley.
  if (!collision.entity || !collision.entity->CompareTag(GameConstants::TagPlayer)) return;
  EnemyAnimationEvents* animationEvents = enemyAnimationEvents.Get();
  StickmanEvents* events = stickmanEvents.Get();
  if (!animationEvents || !events || collision.contacts.empty()) return;

  // World x is the sideways axis: the rails run along z.
  const glm::vec3 n = collision.contacts.front().normal;
  // Compares the normal's part across the sideways axis with its sideways part. For (0.6, 0, 0.8)
  // it is 0.8 against 0.6, a hit from behind; for (0.8, 0, 0.6) it is 0.6 against 0.8, a kick to
  // the right. A tie counts as a side hit, and a zero normal raises nothing.
  if (std::sqrt(n.y * n.y + n.z * n.z) > std::abs(n.x)) {
    animationEvents->OnKickFromBehind.Raise();
    events->OnHitFromBehind.Raise();
  } else if (n.x > 0.0f) {
    animationEvents->OnKickRight.Raise();
    events->OnHitFromSide.Raise();
  } else if (n.x < 0.0f) {
    animationEvents->OnKickLeft.Raise();
    events->OnHitFromSide.Raise();
  }
  sr::Log::Info(VectorText(n).text);
}
