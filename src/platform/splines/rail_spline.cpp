#include "platform/splines/rail_spline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/assert.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

namespace sr {

namespace {
// The length of the polyline through the points: what the curve's table and the rail's meshes grow with.
double PolylineLength(const std::vector<glm::vec3>& points) {
  double length = 0;
  for (size_t i = 1; i < points.size(); ++i)
    length += glm::distance(glm::dvec3(points[i - 1]), glm::dvec3(points[i]));
  return length;
}

// A degenerate rail at `at`, or at the origin where `at` is too far out to hold a millimetre step, so that
// callers of a broken rail never crash.
std::vector<glm::vec3> Stub(glm::vec3 at) {
  for (int axis = 0; axis < 3; ++axis)
    if (!(std::abs(at[axis]) <= load_limits::kMaxRailCoordinate)) at = glm::vec3(0.0f);
  return {at, at + glm::vec3(0, 0, 0.001f)};
}

std::string TooLong(double length) {
  char text[96];
  std::snprintf(text, sizeof text, "the rail's points span %.0f units, more than the limit of %.0f", length,
                load_limits::kMaxRailLength);
  return text;
}
}  // namespace

void RailSpline::CheckPoints(const std::vector<glm::vec3>& points, const FieldContext& ctx) {
  if (points.size() < 2) ctx.Fail("a rail needs at least two control points");
  if (points.size() > load_limits::kMaxRailPoints)
    ctx.Fail("a rail has at most " + std::to_string(load_limits::kMaxRailPoints) + " control points");
  for (size_t i = 0; i < points.size(); ++i)
    for (int axis = 0; axis < 3; ++axis)
      RequireWithin(points[i][axis], -load_limits::kMaxRailCoordinate, load_limits::kMaxRailCoordinate,
                    ctx.Child(i).Child(static_cast<size_t>(axis)));
  // The coordinates alone do not bound the length.
  if (double length = PolylineLength(points); length > load_limits::kMaxRailLength) ctx.Fail(TooLong(length));
}

void RailSpline::Awake() { EnsureCurve(); }

void RailSpline::Rebuild() {
  curve_.reset();
  poses_.Clear();
  projections_.Clear();
  EnsureCurve();
}

namespace {

// Restarting a level loads its rails again, and sampling a long rail is the dearest part of a load: the
// last few curves built are kept, so a restart (or the next race of the same level) reuses them.
// Curves never change once built, so sharing one between rails with the same points is safe.
std::shared_ptr<const RailCurve> SharedCurve(const std::vector<glm::vec3>& world) {
  constexpr std::size_t kKept = 12;
  static thread_local std::vector<std::shared_ptr<const RailCurve>> recent;  // each engine's thread its own
  const auto found = std::find_if(recent.begin(), recent.end(),
                                  [&](const auto& curve) { return curve->ControlPoints() == world; });
  if (found != recent.end()) {
    std::rotate(recent.begin(), found, found + 1);
    return recent.front();
  }
  auto curve = std::make_shared<const RailCurve>(world);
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
    Log::Error("Rail " + GetEntity().Name() + " has fewer than two control points");
    world = Stub(world.empty() ? GetEntity().Position() : world.front());
  }
  // The points were checked in the rail's own units; a scaled parent can still stretch them without bound.
  if (double length = PolylineLength(world); length > load_limits::kMaxRailLength) {
    Log::Error("Rail " + GetEntity().Name() + ": in the world " + TooLong(length));
    world = Stub(world.front());
  }
  if (const Status usable = RailCurve::Check(world); !usable) {
    Log::Error("Rail " + GetEntity().Name() + ": " + usable.Message());
    curve_ = std::make_shared<const RailCurve>(Stub(world.front()));
  } else {
    curve_ = SharedCurve(world);
  }
}

double RailSpline::Length() const {
  EnsureCurve();
  return curve_->Length();
}

const RailCurve::Pose& RailSpline::PoseAt(double percent) const {
  EnsureCurve();
  if (const RailCurve::Pose* known = poses_.Find(percent)) return *known;
  return poses_.Keep(percent, curve_->PoseAt(percent));
}

glm::vec3 RailSpline::EvaluatePosition(double percent) const { return PoseAt(percent).position; }

glm::vec3 RailSpline::EvaluateTangent(double percent) const { return PoseAt(percent).tangent; }

double RailSpline::Project(const glm::vec3& worldPosition) const {
  EnsureCurve();
  if (const double* known = projections_.Find(worldPosition)) return *known;
  return projections_.Keep(worldPosition, curve_->Project(worldPosition));
}

void SplineFollower::Start() {
  if (spline) Place();
}

void SplineFollower::Update() {
  RailSpline* rail = spline.Get();
  if (!rail || !follow) return;
  double length = rail->Length();
  if (length > 0 && percent < 1.0) {
    percent =
        std::min(1.0, percent + static_cast<double>(followSpeed) * GetEngine().Time().deltaTime / length);
    SR_ASSERT(!std::isnan(percent), "a follower's percent along its rail stays a number");
  }
  Place();
}

void SplineFollower::SetPercent(double p) {
  SR_ASSERT(!std::isnan(p), "a follower is set to a percent along its rail, not NaN");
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
  b.Field("points", &RailSpline::points, &CheckPoints);
  b.Field("gaps", &RailSpline::gaps, [](const std::vector<glm::vec2>& gaps) {
    for (const glm::vec2& gap : gaps)
      if (!(gap.x >= 0.0f && gap.y > gap.x))
        return "a gap runs from a distance of 0 or more to a greater one";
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

void sr::SplineProjector::Reflect(TypeBuilder<SplineProjector>& b) {
  b.Field("spline", &SplineProjector::spline);
}
