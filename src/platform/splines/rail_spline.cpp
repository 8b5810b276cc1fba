#include "splines/rail_spline.h"

#include <algorithm>

#include "log/log.h"
#include "scene/engine.h"

SR_REGISTER_COMPONENT(sr::RailSpline)
SR_REGISTER_COMPONENT(sr::SplineFollower)
SR_REGISTER_COMPONENT(sr::SplineProjector)

namespace sr {

void RailSpline::CheckPoints(const std::vector<glm::vec3>& points, const FieldContext& ctx) {
  if (points.size() < 2) ctx.Fail("a rail needs at least two control points");
  if (points.size() > load_limits::kMaxRailPoints)
    ctx.Fail("a rail has at most " + std::to_string(load_limits::kMaxRailPoints) + " control points");
  double length = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    for (int axis = 0; axis < 3; ++axis)
      RequireWithin(points[i][axis], -load_limits::kMaxRailCoordinate, load_limits::kMaxRailCoordinate,
                    ctx.Child(i).Child(static_cast<size_t>(axis)));
    if (i > 0) length += glm::distance(glm::dvec3(points[i - 1]), glm::dvec3(points[i]));
  }
  // The meshes and the curve table grow with the length, which the coordinates alone do not bound.
  if (length > load_limits::kMaxRailLength)
    ctx.Fail("the rail's points span " + std::to_string(static_cast<long long>(length)) + " units, more than the limit of " +
             std::to_string(static_cast<long long>(load_limits::kMaxRailLength)));
}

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
