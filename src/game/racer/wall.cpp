/*
 * Bursts a wall's bricks and sends the starting speed through the racer's event channel. Awake
 * gathers the bricks once, and Initiate works from that list, with the racer's position as the
 * centre of the burst.
 */
#include "game/racer/wall.h"

#include "game/core/game_constants.h"
#include "game/racer/brick_explosion.h"
#include "game/racer/stickman_events.h"
#include "platform/log/log.h"
#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"

void Wall::Awake() {
  for (BrickExplosion* brick : GetEntity().GetComponentsInChildren<BrickExplosion>())
    allBricks.emplace_back(brick);
}

void Wall::Initiate(StickmanEvents& stickmanEvents) {
  stickmanEvents.OnChangeSpeed.Raise(GameConstants::PlayerStartMovementSpeed);
  DestroyAnimation(stickmanEvents.GetEntity().Position());
}

void Wall::DestroyAnimation(const glm::vec3& explodePosition) {
  sr::Log::Info("Destroy Animation");
  // A brick switched off since the wall was built stays with the wall and vanishes with it.
  for (const auto& ref : allBricks)
    if (BrickExplosion* brick = ref.Get(); brick && brick->GetEntity().ActiveInHierarchy())
      brick->Explode(explodePosition);
  // Comes last because the loop passes over bricks that are inactive in the hierarchy, as the
  // wall's children would be by then.
  GetEntity().SetActive(false);
}
