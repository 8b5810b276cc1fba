#include "app/pickup_reach_check.h"

#include <algorithm>
#include <cmath>

#include "game/core/player_manager.h"
#include "game/racer/nitro.h"
#include "game/racer/speed_booster.h"
#include "game/racer/stickman_events.h"
#include "game/racer/stickman_movement.h"
#include "game/rails/railways_manager.h"
#include "physics/box_collider.h"
#include "physics/collider.h"
#include "scene/engine.h"
#include "splines/rail_spline.h"

namespace sr {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The ride starts this far before a pickup and ends this far past its trigger volume.
constexpr double kRunUp = 10.0;
constexpr double kRunOut = 4.0;
// A speed-up counts for the pickup when the trolley is within the pickup's volume and its own half length.
constexpr float kTrolleyReach = 1.5f;

float HalfDepth(const Collider& c) {
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) return box->size.z * 0.5f;
  return 1.0f;
}

RailSpline* RailUnder(const std::vector<Ref<RailSpline>>& rails, const glm::vec3& position) {
  RailSpline* nearest = nullptr;
  for (const auto& r : rails) {
    RailSpline* rail = r.Get();
    if (rail && (!nearest || std::abs(rail->EvaluatePosition(0).x - position.x) <
                                 std::abs(nearest->EvaluatePosition(0).x - position.x)))
      nearest = rail;
  }
  return nearest;
}

struct Target {
  Entity* entity;
  float halfDepth;
};

}  // namespace

std::vector<PickupReachCheck::Pickup> PickupReachCheck::Run(Engine& engine) {
  std::vector<Pickup> result;
  PlayerManager* playerManager = engine.FindFirst<PlayerManager>();
  RailwaysManager* railways = engine.FindFirst<RailwaysManager>();
  if (!playerManager || !railways) return result;
  Entity& player = playerManager->GetEntity();
  auto* follower = player.GetComponent<SplineFollower>();
  auto* movement = player.GetComponent<StickmanMovement>();
  auto* events = player.GetComponent<StickmanEvents>();
  if (!follower || !movement || !events) return result;

  std::vector<Target> targets;
  for (Nitro* n : engine.FindAll<Nitro>()) {
    const Collider* c = n->GetEntity().GetComponent<Collider>();
    targets.push_back({&n->GetEntity(), c ? HalfDepth(*c) : 1.0f});
  }
  for (SpeedBooster* b : engine.FindAll<SpeedBooster>()) {
    const Collider* c = b->GetEntity().GetComponent<Collider>();
    targets.push_back({&b->GetEntity(), c ? HalfDepth(*c) : 1.0f});
  }

  // The speed model stays out of it: the ride holds the top speed, whatever the walls and pickups say.
  movement->SetEnabled(false);
  const float speed = movement->LimitMovementSpeed();
  std::vector<float> speedUpsAt;  // the trolley's z at each speed-up
  events->OnMultiplySpeed.Subscribe([&](float multiplier) {
    if (multiplier > 1.0f) speedUpsAt.push_back(player.Position().z);
  });

  for (const Target& target : targets) {
    const glm::vec3 at = target.entity->Position();
    Pickup pickup{target.entity->Path(), false};
    RailSpline* rail = RailUnder(railways->AllRailways(), at);
    if (rail && rail->Length() > 0) {
      const double length = rail->Length();
      const double centre = rail->Project(at);
      const double end = std::min(1.0, centre + (target.halfDepth + kRunOut) / length);
      follower->SetSpline(rail);
      follower->SetPercent(std::max(0.0, centre - (target.halfDepth + kRunUp) / length));
      // The follower leaves x to the rail switcher's sideways move: put the trolley over this rail.
      glm::vec3 start = player.Position();
      start.x = rail->EvaluatePosition(follower->GetPercent()).x;
      player.SetPosition(start);
      speedUpsAt.clear();
      for (int frame = 0; frame < 600 && follower->GetPercent() < end; ++frame) {
        follower->follow = true;
        follower->followSpeed = speed;
        engine.Step(kFrame);
      }
      pickup.reached = std::any_of(speedUpsAt.begin(), speedUpsAt.end(), [&](float z) {
        return std::abs(z - at.z) <= target.halfDepth + kTrolleyReach;
      });
    }
    result.push_back(pickup);
  }
  follower->follow = false;
  return result;
}

}  // namespace sr
