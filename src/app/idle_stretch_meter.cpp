/*
 * Measures how long a race goes without asking the player for a choice. Of collects from a loaded
 * level where each rail ends or breaks; Observe turns the engine's state after a frame into plain
 * numbers for Frame, which notes the time if something was met. Longest then searches those times.
 * Frame compares with the call before it, so frames must come in the order of time.
 */
#include "app/idle_stretch_meter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/core/game_constants.h"
#include "game/core/player_manager.h"
#include "game/racer/nitro.h"
#include "game/racer/speed_booster.h"
#include "game/racer/wall.h"
#include "game/rails/railways_manager.h"
#include "game/rivals/enemy_ai.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/splines/rail_spline.h"

namespace sr {

namespace {
// A rival this far beside a rail's line is off it: knocked over and flying, or fallen.
constexpr float kOnRail = 1.5f;
}  // namespace

IdleStretchMeter::IdleStretchMeter(std::array<std::vector<float>, 3> hazards)
    : hazards_(std::move(hazards)) {}

IdleStretchMeter IdleStretchMeter::Of(Engine& engine) {
  std::array<std::vector<float>, 3> hazards;
  // With no finish trigger this stays infinite and no hazard is left out; with several, the
  // smallest z is the limit.
  float finishZ = std::numeric_limits<float>::infinity();
  for (Collider* c : engine.FindAll<Collider>())
    if (c->isTrigger && c->GetEntity().CompareTag(GameConstants::TagFinish))
      finishZ = std::min(finishZ, c->GetEntity().Position().z);
  if (RailwaysManager* set = engine.FindFirst<RailwaysManager>())
    for (size_t r = 0; r < std::min<size_t>(3, set->AllRailways().size()); ++r) {
      const RailSpline* rail = set->AllRailways()[r].Get();
      if (!rail || rail->Length() <= 0) continue;
      // EvaluatePosition takes a share of the rail from 0 to 1, so a gap starting 50 along a rail
      // 200 long is looked up at 0.25.
      std::vector<float> at = {rail->EvaluatePosition(1).z};
      for (const glm::vec2& gap : rail->gaps) at.push_back(rail->EvaluatePosition(gap.x / rail->Length()).z);
      for (float z : at)
        if (z < finishZ) hazards[r].push_back(z);
    }
  return IdleStretchMeter(std::move(hazards));
}

void IdleStretchMeter::Frame(double time, float z, float speed, int rail, const std::vector<Thing>& items,
                             const std::vector<Thing>& rivals) {
  // Both rails must be real: without the two tests, -1 for no rail would count as beside rail 0.
  const auto near = [&](int other) { return rail >= 0 && other >= 0 && std::abs(other - rail) <= 1; };
  bool moment = false;
  if (seen_) {
    // The range leaves out the last z and takes in the new one, so an item at 12 counts in the
    // frame from 10 to 12 and not again in the next.
    for (const Thing& item : items) moment = moment || (near(item.rail) && lastZ_ < item.z && item.z <= z);
    // Going to no rail at all also counts as leaving. At z 100 and speed 20 the sight reaches 160,
    // so a gap at 150 makes this a moment.
    if (lastRail_ >= 0 && rail != lastRail_)
      for (float hazard : hazards_[static_cast<size_t>(lastRail_)])
        moment = moment || (hazard > z && hazard <= z + kSightSeconds * speed);
  }
  for (const Thing& rival : rivals) {
    const float ahead = rival.z - z;
    moment = moment || (rival.rail == rail && ahead >= 0 && ahead <= kRamAhead) ||
             (near(rival.rail) && rival.rail != rail && std::abs(ahead) <= kRamBeside);
  }
  // One entry at most per frame, however many things were met. Times are added in the order of the
  // calls, and Longest relies on them rising.
  if (moment) moments_.push_back(time);
  seen_ = true;
  lastZ_ = z;
  lastRail_ = rail;
}

// From 0 to 60 with moments at 10 and 45 the stretches last 10, 35 and 15 seconds, so 10 to 45 is
// returned. Of equal ones the earliest stays; with no moments the whole race is one stretch.
IdleStretchMeter::Stretch IdleStretchMeter::Longest(double start, double finish) const {
  Stretch longest{start, start};
  double from = start;
  for (double moment : moments_) {
    if (moment < start || moment > finish) continue;
    if (moment - from > longest.Seconds()) longest = {from, moment};
    from = moment;
  }
  if (finish - from > longest.Seconds()) longest = {from, finish};
  return longest;
}

int IdleStretchMeter::RailOf(float x) const {
  int nearest = 0;
  for (int r = 1; r < 3; ++r)
    if (std::abs(railX_[static_cast<size_t>(r)] - x) < std::abs(railX_[static_cast<size_t>(nearest)] - x))
      nearest = r;
  return std::abs(railX_[static_cast<size_t>(nearest)] - x) <= kOnRail ? nearest : -1;
}

void IdleStretchMeter::Gather(Engine& engine) {
  gathered_ = true;
  if (PlayerManager* player = engine.FindFirst<PlayerManager>()) player_ = Ref<Entity>(&player->GetEntity());
  if (RailwaysManager* set = engine.FindFirst<RailwaysManager>())
    for (size_t r = 0; r < std::min<size_t>(3, set->AllRailways().size()); ++r)
      if (const RailSpline* rail = set->AllRailways()[r].Get()) {
        rails_[r] = set->AllRailways()[r];
        railX_[r] = rail->EvaluatePosition(0).x;
      }
  for (Wall* w : engine.FindAll<Wall>()) items_.push_back(Ref<Entity>(&w->GetEntity()));
  for (Nitro* n : engine.FindAll<Nitro>()) items_.push_back(Ref<Entity>(&n->GetEntity()));
  for (SpeedBooster* b : engine.FindAll<SpeedBooster>()) items_.push_back(Ref<Entity>(&b->GetEntity()));
  for (EnemyAI* rival : engine.FindAll<EnemyAI>()) rivals_.push_back(Ref<Entity>(&rival->GetEntity()));
}

void IdleStretchMeter::Observe(Engine& engine, double time) {
  if (!gathered_) Gather(engine);
  Entity* player = player_.Get();
  if (!player) return;
  const auto* follower = player->GetComponent<SplineFollower>();
  int rail = -1;
  for (size_t r = 0; r < rails_.size(); ++r)
    if (follower && rails_[r].Get() && follower->Spline() == rails_[r].Get()) rail = static_cast<int>(r);
  // The entities were gathered once, so what has gone or been switched off since is dropped here
  // each frame, as is a rival too far from a rail.
  const auto things = [&](const std::vector<Ref<Entity>>& entities, std::vector<Thing>& out) {
    out.clear();
    for (const Ref<Entity>& ref : entities)
      if (Entity* e = ref.Get(); e && e->ActiveInHierarchy())
        if (const int on = RailOf(e->Position().x); on >= 0) out.push_back({e->Position().z, on});
  };
  things(items_, itemsNow_);
  things(rivals_, rivalsNow_);
  Frame(time, player->Position().z, follower ? follower->followSpeed : 0.0f, rail, itemsNow_, rivalsNow_);
}

}  // namespace sr
