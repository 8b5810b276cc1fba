/*
 * Examines a loaded level and returns its problems as lines of text. Checker first gathers the
 * rails of the rail set, then visits the entities of every scene, choosing the checks by the
 * components each one carries, and finally looks at the rails themselves. The placement and rival
 * checks both compare against the gathered rails, so these have to be in place before the entities
 * are visited. A problem does not end the run: findings pile up in one list, and one entity can
 * add several.
 */
#include "game/levels/static_level_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/core/game_constants.h"
#include "game/levels/level_rules.h"
#include "game/racer/enemy_activation.h"
#include "game/racer/nitro.h"
#include "game/racer/speed_booster.h"
#include "game/racer/stickman_movement.h"
#include "game/racer/wall.h"
#include "game/rails/railways_manager.h"
#include "game/rivals/enemy_activation_trigger.h"
#include "game/rivals/enemy_ai.h"
#include "game/rivals/rail_lookout.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/engine.h"
#include "platform/splines/rail_spline.h"

namespace sr {

namespace {

// One decimal is enough for a message: 3.04 reads "3.0 m".
std::string Metres(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f m", value);
  return text;
}

// A setting as the designer wrote it: -50, 1.5.
std::string Value(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// What kind of track object an entity is, or null.
const char* TrackObjectKind(Entity& e) {
  // The first match wins, so an entity with several of these components is named, and checked for
  // its place, once.
  if (e.GetComponent<Nitro>()) return "nitro";
  if (e.GetComponent<SpeedBooster>()) return "booster";
  if (e.GetComponent<Wall>()) return "wall";
  if (e.GetComponent<EnemyActivationTrigger>()) return "activation zone";
  if (e.CompareTag(GameConstants::TagTeeterSwitcher)) return "teeter switch";
  return nullptr;
}

// Drops the height: the y of the result is the world's z, which matters when reading the dot and
// cross products in CheckOnRail.
glm::vec2 Flat(const glm::vec3& v) { return {v.x, v.z}; }

// Good for a single Run, which moves the problem list out. It keeps plain pointers to the rails
// and a reference to the engine, so both must outlive it.
class Checker {
 public:
  // Without a rail set rails_ stays empty: CheckOnRail then reports nothing, while a rival that
  // does have a rail is reported as riding one outside the set.
  Checker(Engine& engine, std::string file) : engine_(engine), file_(std::move(file)) {
    if (auto* set = engine.FindFirst<RailwaysManager>())
      for (const auto& rail : set->AllRailways())
        if (rail) rails_.push_back(rail.Get());
  }

  std::vector<std::string> Run() {
    for (const auto& scene : engine_.Scenes()) scene->ForEachEntity([&](Entity* e) { CheckEntity(*e); });
    if (auto* set = engine_.FindFirst<RailwaysManager>())
      for (const auto& rail : set->AllRailways())
        if (rail) CheckRail(*rail);
    return std::move(problems_);
  }

 private:
  void Problem(const Entity& e, const std::string& text) {
    problems_.push_back(LevelRules::Problem(file_, e.Path(), text));
  }

  // An empty answer from OutOfRange means the value is in range; any other answer is itself the
  // text of the problem.
  void Within(const Entity& e, const std::string& field, const LevelRules::Range& range, double value) {
    if (std::string why = LevelRules::OutOfRange(field, range, value); !why.empty()) Problem(e, why);
  }

  void CheckRail(const RailSpline& rail) {
    const glm::vec3 start = rail.EvaluatePosition(0), end = rail.EvaluatePosition(1);
    // Length is tested before direction, so that a stub is reported as having no length and not
    // also as running backwards. Direction compares the two ends only, and equal z counts as
    // backwards.
    if (rail.Length() < 0.01)  // a rail without two distinct points is kept as a stub of 1 mm
      Problem(rail.GetEntity(), "the rail has no length (its points all lie in one place)");
    else if (end.z <= start.z)
      Problem(rail.GetEntity(), "the rail runs backwards, from z = " + Metres(start.z) +
                                    " to z = " + Metres(end.z) + " (the race goes towards larger z)");
  }

  void CheckEntity(Entity& e) {
    if (const char* kind = TrackObjectKind(e)) CheckOnRail(e, kind);
    if (e.GetComponent<EnemyAI>()) CheckRival(e);
    if (auto* movement = e.GetComponent<StickmanMovement>()) CheckSpeeds(e, *movement);
    if (auto* follower = e.GetComponent<SplineFollower>()) {
      // Written as a negated range test so that NaN, which fails both comparisons, is reported as
      // well.
      if (!(follower->percent >= 0 && follower->percent <= 1))
        Problem(e, "SplineFollower percent " + Value(follower->percent) +
                       " is not a fraction of the rail (0 is its start, 1 its end)");
    }
    if (auto* booster = e.GetComponent<SpeedBooster>())
      Within(e, "SpeedBooster speedBoost", LevelRules::kSpeedBoost, booster->speedBoost);
    if (auto* activation = e.GetComponent<EnemyActivation>())
      Within(e, "EnemyActivation delayTime", LevelRules::kDelayTime, activation->delayTime);
    if (auto* lookout = e.GetComponent<RailLookout>())
      Within(e, "RailLookout reaction", LevelRules::kReaction, lookout->reaction);
  }

  void CheckSpeeds(Entity& e, const StickmanMovement& m) {
    auto negative = [&](const char* field, float value) {
      if (value < 0)
        Problem(e, std::string("StickmanMovement ") + field + " " + Value(value) + " is negative");
    };
    negative("startMovementSpeed", m.StartMovementSpeed());
    negative("limitMovementSpeed", m.LimitMovementSpeed());
    negative("forwardSpeedStep", m.ForwardSpeedStep());
    // Equal speeds pass; a racer may start at its limit.
    if (m.StartMovementSpeed() > m.LimitMovementSpeed())
      Problem(e, "StickmanMovement startMovementSpeed is above limitMovementSpeed");
  }

  // A missing SplineFollower and one without a spline give the same problem, and the check stops
  // there because no rail is left to look up. Otherwise the rail is matched by pointer, so one
  // that merely shares its name with a rail of the set does not pass.
  void CheckRival(Entity& e) {
    auto* follower = e.GetComponent<SplineFollower>();
    RailSpline* rail = follower ? follower->Spline() : nullptr;
    if (!rail) {
      Problem(e, "the rival has no rail (its SplineFollower names no spline)");
      return;
    }
    if (std::find(rails_.begin(), rails_.end(), rail) == rails_.end())
      Problem(e, "the rival rides \"" + rail->GetEntity().Path() + "\", which is not a rail of the rail set");
  }

  // On the nearest rail, within its length, at the rail's height.
  void CheckOnRail(Entity& e, const char* kind) {
    const glm::vec3 position = e.Position();
    const RailSpline* nearest = nullptr;
    // Any real distance beats 1e30, so the first usable rail is taken; after that only a strictly
    // nearer one replaces it, and a tie stays with the earlier rail. Distance is measured in the
    // ground plane, since height gets its own check below.
    double nearestPercent = 0, nearestDistance = 1e30;
    for (const RailSpline* rail : rails_) {
      if (rail->Length() <= 0) continue;
      double percent = rail->Project(position);
      double distance = glm::distance(Flat(position), Flat(rail->EvaluatePosition(percent)));
      if (distance < nearestDistance) {
        nearest = rail;
        nearestPercent = percent;
        nearestDistance = distance;
      }
    }
    if (!nearest) return;  // no rail to be on: the structure check says so
    const std::string railName = "\"" + nearest->GetEntity().Name() + "\"";
    const glm::vec3 onRail = nearest->EvaluatePosition(nearestPercent);
    // A wide volume (an activation zone across the track) is on a rail while any of it is.
    float reach = StaticLevelChecks::kOnRail;
    // Half the scaled width counts as reach: a box 6 wide at scale 1 reaches 3 m, while one
    // narrower than 2 m keeps the default of 1 m. The absolute value allows for a mirrored,
    // negative scale.
    if (auto* box = e.GetComponent<BoxCollider>())
      reach = std::max(reach, 0.5f * std::abs(box->size.x * e.LossyScale().x));
    if (nearestDistance > reach) {
      // Off either end, the nearest point is the end itself: say which end rather than how far off.
      const bool atEnd = nearestPercent >= 1 - 1e-6, atStart = nearestPercent <= 1e-6;
      // With a unit direction, the dot product is the distance along the rail and the cross
      // product the distance to its side. Take a rail ending at x 0, z 100 and heading towards
      // larger z, and a reach of 1: an object at x 0.5, z 103 has ahead 3 and aside 0.5, so it is
      // past the end by 3.0 m. At x 4 aside is 4, so it is reported as 5.0 m beside the rail
      // instead.
      glm::vec2 along = glm::normalize(Flat(nearest->EvaluateTangent(nearestPercent)));
      glm::vec2 offset = Flat(position) - Flat(onRail);
      double ahead = glm::dot(offset, along);
      double aside = std::abs(along.x * offset.y - along.y * offset.x);
      if (atEnd && ahead > 0 && aside <= reach)
        Problem(e, std::string(kind) + " is past the end of rail " + railName + " by " + Metres(ahead) +
                       " (the rail is " + Metres(nearest->Length()) + " long)");
      else if (atStart && ahead < 0 && aside <= reach)
        Problem(e, std::string(kind) + " is before the start of rail " + railName + " by " + Metres(-ahead));
      else
        Problem(e, std::string(kind) + " is not on a rail: " + Metres(nearestDistance) + " beside rail " +
                       railName);
      // The height is not compared for an object off the rail, so each object gets at most one
      // placement problem.
      return;
    }
    // Applies equally above and below, and exactly kAboveRail still passes.
    if (std::abs(position.y - onRail.y) > StaticLevelChecks::kAboveRail)
      Problem(e, std::string(kind) + " is " + Metres(std::abs(position.y - onRail.y)) +
                     (position.y > onRail.y ? " above" : " below") + " rail " + railName);
  }

  Engine& engine_;
  std::string file_;
  // Not owned; holds the rail set's non-null rails in the set's order.
  std::vector<const RailSpline*> rails_;
  std::vector<std::string> problems_;
};

}  // namespace

// Each call builds its own Checker, so findings never carry over from one level to the next. An
// empty result means that none of the checks found a problem.
std::vector<std::string> StaticLevelChecks::Check(Engine& engine, const std::string& file) {
  return Checker(engine, file).Run();
}

}  // namespace sr
