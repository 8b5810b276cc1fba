#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/splines/rail_curve.h"
#include "platform/splines/recent_answers.h"

namespace sr {

// A rail: a smooth curve through control points given in the entity's local space.
// Percent is the fraction of arc length: 0 at the start, 1 at the end.
class RailSpline : public Component {
 public:
  std::vector<glm::vec3> points;
  // Stretches where the rail is broken, as (from, to) in metres along it: nothing is laid there. The curve
  // runs on through them, so a racer past one rides on; what stops a racer at one is the level's rail-end
  // trigger.
  std::vector<glm::vec2> gaps;

  void Awake() override;
  double Length() const;
  glm::vec3 EvaluatePosition(double percent) const;
  glm::vec3 EvaluateTangent(double percent) const;
  double Project(const glm::vec3& worldPosition) const;
  // Rebuilds the curve after `points` changed.
  void Rebuild();
  const RailCurve* Curve() const { return curve_.get(); }

  static void Reflect(TypeBuilder<RailSpline>& b);
  // At least two points, within the rail limits of load_limits.h (coordinates, count, length).
  static void CheckPoints(const std::vector<glm::vec3>& points, const FieldContext& ctx);

 private:
  void EnsureCurve() const;
  const RailCurve::Pose& PoseAt(double percent) const;
  mutable std::shared_ptr<const RailCurve> curve_;
  // A race asks a rail the same questions several times a frame: the pilot the same points ahead of it,
  // a follower the position and then the direction at its percent, the pilot and a racer's projector
  // where the racer is. The answers hold until the curve is rebuilt.
  mutable RecentAnswers<double, RailCurve::Pose, 8> poses_;
  mutable RecentAnswers<glm::vec3, double, 4> projections_;
};

// Moves its entity along a rail while following, at a speed in world units per second; stops at the end.
class SplineFollower : public Component {
 public:
  Ref<RailSpline> spline;
  bool follow = false;
  float followSpeed = 0;
  double percent = 0;  // start percent in the scene
  bool applyPositionX = true;
  bool applyPositionY = true;
  bool applyPositionZ = true;
  bool applyRotation = true;

  void Start() override;
  void Update() override;
  void SetSpline(RailSpline* rail) { spline = rail; }
  RailSpline* Spline() const { return spline.Get(); }
  // Sets the percent without evaluating triggers, and places the entity there.
  void SetPercent(double p);
  double GetPercent() const { return percent; }
  void SetApplyPosition(bool on) { applyPositionX = applyPositionY = applyPositionZ = on; }
  // Places the entity at the current percent on the enabled axes.
  void Place();

  static void Reflect(TypeBuilder<SplineFollower>& b);
};

// Projects its entity's position onto a rail every frame; binding it to another rail projects at once.
class SplineProjector : public Component {
 public:
  Ref<RailSpline> spline;

  void Start() override { Project(); }
  void Update() override;
  // A different rail projects at once; the rail it already has keeps the latest projection.
  void SetSpline(RailSpline* rail);
  RailSpline* Spline() const { return spline.Get(); }
  double GetPercent() const { return percent_; }
  void Project();

  static void Reflect(TypeBuilder<SplineProjector>& b);

 private:
  double percent_ = 0;
};

}  // namespace sr
