#include "game/rivals/rail_lookout.h"

#include <algorithm>
#include <cmath>

#include "game/core/game_constants.h"
#include "game/racer/nitro.h"
#include "game/racer/speed_booster.h"
#include "game/racer/wall.h"
#include "game/rails/railways_manager.h"
#include "game/rivals/enemy_animation_events.h"
#include "game/rivals/enemy_railway_switcher.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

namespace {
// A thing stands on the rail it is this close to, sideways.
constexpr float kOnRail = 1.5f;
// How far along the track a wall or a nitro can reaches either way of its place.
constexpr float kThingReach = 1.0f;
// A pickup this close ahead is already level with the trolley's front: too late to turn for it.
constexpr float kPickupTooClose = 3.0f;
}  // namespace

bool RailLookout::TrackThing::Standing() const {
  const sr::Entity* e = entity.Get();
  if (!e || !e->ActiveInHierarchy()) return false;
  const Nitro* can = nitro.Get();
  return !can || !can->Taken();
}

void RailLookout::Awake() {
  switcher_ = GetEntity().GetComponent<EnemyRailwaySwitcher>();
  follower_ = GetEntity().GetComponent<sr::SplineFollower>();
}

void RailLookout::OnEnable() {
  // Fallen off, or knocked over: nothing to look out for any more.
  if (auto* animation = GetEntity().GetComponent<EnemyAnimationEvents>())
    animation->FallDown.Subscribe([this] { fallen_ = true; }, nullptr, this);
}

void RailLookout::Start() { MapTrack(); }

void RailLookout::MapTrack() {
  RailwaysManager* set = RailwaysManager::Instance();
  if (!set) return;
  const std::vector<sr::Ref<sr::RailSpline>>& rails = set->AllRailways();
  if (rails.size() != reach_.size()) return;
  for (size_t r = 0; r < rails.size(); ++r) {
    const sr::RailSpline* rail = rails[r].Get();
    if (!rail || rail->Length() <= 0) return;
    reach_[r] = RailReach::Of(*rail);
  }
  // Each thing on the rail it stands on: the nearest, if it is near enough sideways.
  const auto place = [&](sr::Entity& e, float reach, bool isWall, Nitro* can) {
    const glm::vec3 at = e.Position();
    for (size_t r = 0; r < rails.size(); ++r) {
      const glm::vec3 onRail = rails[r]->EvaluatePosition(rails[r]->Project(at));
      if (std::abs(onRail.x - at.x) >= kOnRail) continue;
      things_.push_back({sr::Ref<sr::Entity>(&e), sr::Ref<Nitro>(can), static_cast<int>(r), at.z - reach,
                         at.z + reach, isWall});
      return;
    }
  };
  things_.clear();
  sr::Engine& engine = GetEngine();
  for (Wall* wall : engine.FindAll<Wall>()) place(wall->GetEntity(), kThingReach, true, nullptr);
  for (Nitro* can : engine.FindAll<Nitro>()) place(can->GetEntity(), kThingReach, false, can);
  for (SpeedBooster* booster : engine.FindAll<SpeedBooster>()) {
    sr::Entity& e = booster->GetEntity();
    const auto* box = e.GetComponent<sr::BoxCollider>();
    place(e, box ? 0.5f * std::abs(box->size.z * e.LossyScale().z) : kThingReach, false, nullptr);
  }
  mapped_ = true;
}

float RailLookout::Sight() const {
  const float speed = follower_ ? follower_->followSpeed : 0.0f;
  return std::max(kNearestSight, speed * kSightSeconds);
}

bool RailLookout::Breaks(int rail, float z, float sight) const {
  const RailReach& reach = reach_[static_cast<size_t>(rail)];
  if (reach.endZ - z <= sight) return true;
  return std::any_of(reach.gapsZ.begin(), reach.gapsZ.end(),
                     [&](const glm::vec2& gap) { return gap.y > z && gap.x - z <= sight; });
}

bool RailLookout::RunsClear(int rail) const {
  if (!mapped_ || rail < 0 || rail >= static_cast<int>(reach_.size())) return false;
  const float z = GetEntity().Position().z;
  if (Breaks(rail, z, Sight())) return false;
  if (wallBeforeFall_) return true;
  // Where it lands after the slide across, and as far as its look-ahead volume reaches from there.
  const float speed = follower_ ? follower_->followSpeed : 0.0f;
  const float wallSight = speed * GameConstants::SwitchRailwayTime + kWallSight;
  return std::none_of(things_.begin(), things_.end(), [&](const TrackThing& thing) {
    return thing.isWall && thing.rail == rail && thing.toZ > z && thing.fromZ - z <= wallSight &&
           thing.Standing();
  });
}

int RailLookout::PickupAhead(int rail, float z, float sight) const {
  int nearest = -1;
  for (size_t i = 0; i < things_.size(); ++i) {
    const TrackThing& thing = things_[i];
    if (thing.isWall || thing.rail != rail || thing.fromZ - z < kPickupTooClose || thing.fromZ - z > sight ||
        !thing.Standing())
      continue;
    if (nearest < 0 || thing.fromZ < things_[static_cast<size_t>(nearest)].fromZ)
      nearest = static_cast<int>(i);
  }
  return nearest;
}

bool RailLookout::ReactedTo(Aim aim, int thing, double now) {
  if (aim != aim_ || thing != aimedThing_) {
    aim_ = aim;
    aimedThing_ = thing;
    aimedSince_ = now;
  }
  return aim != Aim::None && now - aimedSince_ >= reaction;
}

void RailLookout::Update() {
  const double now = GetEngine().Time().time;
  // Only a rival that rides, on the rail it means to be on: not before its start, not while it slides across,
  // not once it is down.
  const bool riding =
      mapped_ && !fallen_ && switcher_ && follower_ && follower_->follow && switcher_->IsSettled();
  if (!riding) {
    ReactedTo(Aim::None, -1, now);
    wallBeforeFall_ = false;
    return;
  }
  const int rail = switcher_->ActiveRailwayIndex();
  const float z = GetEntity().Position().z, sight = Sight();
  if (Breaks(rail, z, sight)) {
    if (ReactedTo(Aim::Away, -1, now) && now >= nextTry_) {
      switcher_->SwitchRailway();
      // Still where it was: every side was refused. A wall costs it its speed, the end of the rail its race.
      wallBeforeFall_ = switcher_->IsSettled();
      nextTry_ = now + kRetrySeconds;
    }
    return;
  }
  wallBeforeFall_ = false;
  // Nothing to dodge: a pickup on a neighbouring rail draws it over, unless its own rail has one coming.
  int wanted = -1;
  if (PickupAhead(rail, z, sight) < 0)
    for (int side : {rail - 1, rail + 1})
      if (side >= 0 && side < static_cast<int>(reach_.size()))
        if (const int pickup = PickupAhead(side, z, sight);
            pickup >= 0 && pickup != refusedPickup_ &&
            (wanted < 0 ||
             things_[static_cast<size_t>(pickup)].fromZ < things_[static_cast<size_t>(wanted)].fromZ))
          wanted = pickup;
  if (!ReactedTo(wanted < 0 ? Aim::None : Aim::Pickup, wanted, now)) return;
  if (!switcher_->TurnTowards(things_[static_cast<size_t>(wanted)].rail)) refusedPickup_ = wanted;
}

void RailLookout::Reflect(sr::TypeBuilder<RailLookout>& b) { b.Field("reaction", &RailLookout::reaction); }
