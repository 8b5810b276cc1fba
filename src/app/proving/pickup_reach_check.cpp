#include "app/proving/pickup_reach_check.h"

#include <algorithm>
#include <cmath>

#include "app/proving/player_ride.h"
#include "game/racer/nitro.h"
#include "game/racer/speed_booster.h"
#include "game/racer/stickman_events.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/splines/rail_spline.h"

namespace sr {

namespace {

// The ride starts this far before a pickup and ends this far past its trigger volume.
constexpr double kRunUp = 10.0;
constexpr double kRunOut = 4.0;
// A speed-up counts for the pickup when the trolley is within the pickup's volume and its own half length.
constexpr float kTrolleyReach = 1.5f;

float HalfDepth(const Entity& e) {
  if (auto* box = e.GetComponent<BoxCollider>()) return box->size.z * 0.5f;
  return 1.0f;
}

}  // namespace

std::vector<PickupReachCheck::Pickup> PickupReachCheck::Run(Engine& engine) {
  std::vector<Pickup> result;
  PlayerRide ride(engine);
  if (!ride.Found()) return result;

  std::vector<Entity*> pickups;
  for (Nitro* n : engine.FindAll<Nitro>()) pickups.push_back(&n->GetEntity());
  for (SpeedBooster* b : engine.FindAll<SpeedBooster>()) pickups.push_back(&b->GetEntity());

  std::vector<float> speedUpsAt;  // the trolley's z at each speed-up
  Entity& player = ride.Player();
  ride.Events().OnMultiplySpeed.Subscribe([&](float multiplier) {
    if (multiplier > 1.0f) speedUpsAt.push_back(player.Position().z);
  });

  for (Entity* pickup : pickups) {
    const glm::vec3 at = pickup->Position();
    const float halfDepth = HalfDepth(*pickup);
    Pickup checked{pickup->Path(), false};
    if (RailSpline* rail = ride.RailUnder(at); rail && rail->Length() > 0) {
      const double length = rail->Length();
      const double centre = rail->Project(at);
      speedUpsAt.clear();
      ride.Ride(*rail, std::max(0.0, centre - (halfDepth + kRunUp) / length),
                std::min(1.0, centre + (halfDepth + kRunOut) / length));
      checked.reached = std::any_of(speedUpsAt.begin(), speedUpsAt.end(),
                                    [&](float z) { return std::abs(z - at.z) <= halfDepth + kTrolleyReach; });
    }
    result.push_back(checked);
  }
  return result;
}

}  // namespace sr
