#include "splines/rail_spline.h"

#include <algorithm>

#include "log/log.h"
#include "scene/engine.h"
#include "scene/field_codecs.h"

namespace sr {

void RailSpline::Awake() { EnsureCurve(); }

void RailSpline::Rebuild() { curve_.reset(); EnsureCurve(); }

void RailSpline::EnsureCurve() const {
  if (curve_) return;
  std::vector<glm::vec3> world;
  world.reserve(points.size());
  for (const auto& p : points) world.push_back(GetEntity().TransformPoint(p));
  if (world.size() < 2) {
    // A rail needs two points; keep a degenerate stub so that callers never crash.
    Log::Error("Rail " + GetEntity().Name() + " has fewer than two control points");
    glm::vec3 at = world.empty() ? GetEntity().Position() : world.front();
    world = {at, at + glm::vec3(0, 0, 0.001f)};
  }
  try {
    curve_ = std::make_unique<RailCurve>(world);
  } catch (const std::exception& e) {
    Log::Error("Rail " + GetEntity().Name() + ": " + e.what());
    curve_ = std::make_unique<RailCurve>(std::vector<glm::vec3>{world.front(), world.front() + glm::vec3(0, 0, 0.001f)});
  }
}

double RailSpline::Length() const {
  EnsureCurve();
  return curve_->Length();
}

glm::vec3 RailSpline::EvaluatePosition(double percent) const {
  EnsureCurve();
  return curve_->Evaluate(percent);
}

glm::vec3 RailSpline::EvaluateTangent(double percent) const {
  EnsureCurve();
  return curve_->Tangent(percent);
}

double RailSpline::Project(const glm::vec3& worldPosition) const {
  EnsureCurve();
  return curve_->Project(worldPosition);
}

void SplineFollower::Start() {
  if (spline) Place();
}

void SplineFollower::Update() {
  RailSpline* rail = spline.Get();
  if (!rail || !follow) return;
  double length = rail->Length();
  if (length > 0 && percent < 1.0) {
    percent = std::min(1.0, percent + static_cast<double>(followSpeed) * GetEngine().Time().deltaTime / length);
  }
  Place();
}

void SplineFollower::SetPercent(double p) {
  percent = std::clamp(p, 0.0, 1.0);
  Place();
}

void SplineFollower::Place() {
  RailSpline* rail = spline.Get();
  if (!rail) return;
  glm::vec3 target = rail->EvaluatePosition(percent);
  glm::vec3 pos = GetEntity().Position();
  if (applyPositionX) pos.x = target.x;
  if (applyPositionY) pos.y = target.y;
  if (applyPositionZ) pos.z = target.z;
  GetEntity().SetPosition(pos);
  if (applyRotation) GetEntity().SetRotation(LookRotation(rail->EvaluateTangent(percent)));
}

void SplineProjector::Update() { Project(); }

void SplineProjector::SetSpline(RailSpline* rail) {
  if (spline.Get() == rail) return;
  spline = rail;
  Project();
}

void SplineProjector::Project() {
  if (RailSpline* rail = spline.Get()) percent_ = rail->Project(GetEntity().Position());
}

}  // namespace sr

void sr::RailSpline::Reflect(TypeBuilder<RailSpline>& b) {
  b.Field("points", &RailSpline::points, [](const std::vector<glm::vec3>& points) {
    return points.size() >= 2 ? nullptr : "a rail needs at least two control points";
  });
  b.Field("gaps", &RailSpline::gaps, [](const std::vector<glm::vec2>& gaps) {
    for (const glm::vec2& gap : gaps)
      if (!(gap.x >= 0.0f && gap.y > gap.x)) return "a gap runs from a distance of 0 or more to a greater one";
    return static_cast<const char*>(nullptr);
  });

}

void sr::SplineFollower::Reflect(TypeBuilder<SplineFollower>& b) {
  b.Field("spline", &SplineFollower::spline)
      .Field("follow", &SplineFollower::follow)
      .Field("followSpeed", &SplineFollower::followSpeed)
      .Field("percent", &SplineFollower::percent)
      .Field("applyPositionX", &SplineFollower::applyPositionX)
      .Field("applyPositionY", &SplineFollower::applyPositionY)
      .Field("applyPositionZ", &SplineFollower::applyPositionZ)
      .Field("applyRotation", &SplineFollower::applyRotation);

}

void sr::SplineProjector::Reflect(TypeBuilder<SplineProjector>& b) { b.Field("spline", &SplineProjector::spline); }
