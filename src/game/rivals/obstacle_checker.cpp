/*
 * Translates what a rival's trigger volume touches into that rival's events: an obstacle raises
 * OnObstacleDetected, and an edge raises FallDown.
 */
#include "game/rivals/obstacle_checker.h"

#include "game/core/game_constants.h"
#include "game/racer/stickman_events.h"
#include "game/rivals/enemy_animation_events.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"

void ObstacleChecker::Awake() {
  // Looked up through the parents, so the volume can sit on a child of the entity that carries the
  // events.
  stickmanEvents = GetEntity().GetComponentInParent<StickmanEvents>();
  enemyAnimationEvents = GetEntity().GetComponentInParent<EnemyAnimationEvents>();
}

void ObstacleChecker::OnTriggerEnter(sr::Collider& other) {
  const sr::Entity& entity = other.GetEntity();
  if (entity.CompareTag(GameConstants::TagObstacle))
    if (StickmanEvents* events = stickmanEvents.Get()) events->OnObstacleDetected.Raise();
  if (entity.CompareTag(GameConstants::TagEdge))
    if (EnemyAnimationEvents* events = enemyAnimationEvents.Get()) {
      // Raised directly, without a kick, so EnemyAnimation goes straight to the fall and its
      // delayed switch-off.
      events->FallDown.Raise();
      // The signal's own line does not say who: a designer looks for rivals whose rail ends too soon.
      sr::Log::Info(events->GetEntity().Name(), " fell off the end of its rail");
    }
}
