#include "app/proving/player_ride.h"

#include <cmath>

#include "game/core/player_manager.h"
#include "game/racer/stickman_events.h"
#include "game/racer/stickman_movement.h"
#include "game/rails/railways_manager.h"
#include "platform/camera/virtual_camera.h"
#include "platform/scene/engine.h"
#include "platform/splines/rail_spline.h"

namespace sr {

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMostFrames = 3600;  // a minute of riding: no check rides further
}  // namespace

PlayerRide::PlayerRide(Engine& engine) : engine_(engine) {
  PlayerManager* manager = engine.FindFirst<PlayerManager>();
  rails_ = engine.FindFirst<RailwaysManager>();
  if (!manager) return;
  player_ = &manager->GetEntity();
  follower_ = player_->GetComponent<SplineFollower>();
  movement_ = player_->GetComponent<StickmanMovement>();
  events_ = player_->GetComponent<StickmanEvents>();
  // The speed model stays out of it: the ride holds the top speed.
  if (movement_) movement_->SetEnabled(false);
}

PlayerRide::~PlayerRide() {
  if (follower_) follower_->follow = false;
}

float PlayerRide::TopSpeed() const { return movement_ ? movement_->LimitMovementSpeed() : 0.0f; }

RailSpline* PlayerRide::RailUnder(const glm::vec3& position) const {
  RailSpline* nearest = nullptr;
  if (!rails_) return nearest;
  for (const auto& r : rails_->AllRailways()) {
    RailSpline* rail = r.Get();
    if (rail && (!nearest || std::abs(rail->EvaluatePosition(0).x - position.x) <
                                 std::abs(nearest->EvaluatePosition(0).x - position.x)))
      nearest = rail;
  }
  return nearest;
}

void PlayerRide::Ride(RailSpline& rail, double from, double to) {
  follower_->SetSpline(&rail);
  follower_->SetPercent(from);
  // The follower leaves x to the rail switcher's sideways move: put the trolley over this rail.
  glm::vec3 start = player_->Position();
  start.x = rail.EvaluatePosition(from).x;
  player_->SetPosition(start);
  // A jump along the track is a cut: the camera starts from its place behind the trolley, not from the last
  // one.
  if (VirtualCamera* camera = VirtualCamera::Active(engine_)) camera->SnapToTargets();
  for (int frame = 0; frame < kMostFrames && follower_->GetPercent() < to; ++frame) {
    follower_->follow = true;
    follower_->followSpeed = TopSpeed();
    engine_.Step(kFrame);
  }
}

}  // namespace sr
