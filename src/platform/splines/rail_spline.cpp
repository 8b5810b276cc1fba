#include "splines/rail_spline.h"

#include <algorithm>

#include "log/log.h"
#include "scene/engine.h"

SR_REGISTER_COMPONENT(sr::RailSpline)
SR_REGISTER_COMPONENT(sr::SplineFollower)
SR_REGISTER_COMPONENT(sr::SplineProjector)

namespace sr {

void RailSpline::Awake() { EnsureCurve(); }

void RailSpline::Rebuild() { curve_.reset(); EnsureCurve(); }

namespace {

// Restarting a level loads its rails again, and sampling a long rail is the dearest part of a load: the
// last few curves built are kept, so a restart (or the next race of the same level) reuses them.
// Curves never change once built, so sharing one between rails with the same points is safe.
std::shared_ptr<const RailCurve> SharedCurve(const std::vector<glm::vec3>& world) {
  constexpr std::size_t kKept = 12;
  static std::vector<std::shared_ptr<const RailCurve>> recent;
  const auto found = std::find_if(recent.begin(), recent.end(),
                                  [&](const auto& curve) { return curve->ControlPoints() == world; });
  if (found != recent.end()) {
    std::rotate(recent.begin(), found, found + 1);
    return recent.front();
  }
  auto curve = std::make_shared<const RailCurve>(world);  // throws for unusable points, which are not kept
  recent.insert(recent.begin(), curve);
  if (recent.size() > kKept) recent.pop_back();
  return curve;
}

}  // namespace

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
    curve_ = SharedCurve(world);
  } catch (const std::exception& e) {
    Log::Error("Rail " + GetEntity().Name() + ": " + e.what());
    curve_ = std::make_shared<const RailCurve>(std::vector<glm::vec3>{world.front(), world.front() + glm::vec3(0, 0, 0.001f)});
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
