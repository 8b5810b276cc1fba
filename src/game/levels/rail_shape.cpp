/*
 * Measures a rail by z: the constructor tabulates running length along the curve, Locate turns z
 * into a span and parameter, and the queries read height or interpolated length there. Lengths sum
 * straight chords between samples, so they approximate the curve.
 */
#include "game/levels/rail_shape.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace sr {

namespace {
// The measures run in the rail's vertical plane: a rail's points share their x.
std::vector<glm::dvec3> InPlane(const std::vector<glm::dvec3>& points) {
  std::vector<glm::dvec3> plane;
  plane.reserve(points.size());
  for (const glm::dvec3& p : points) plane.emplace_back(0.0, p.y, p.z);
  return plane;
}
}  // namespace

RailShape::RailShape(const std::vector<glm::dvec3>& points)
    : spans_(RailCurve::SpansThrough(InPlane(points))) {
  lengths_.reserve(spans_.size() * kSamplesPerSpan + 1);
  // Entry index * kSamplesPerSpan is the length where span `index` starts; PercentAt relies on
  // this layout.
  lengths_.push_back(0.0);
  for (const RailCurve::Span& span : spans_) {
    glm::dvec3 previous = span.Position(0.0);
    for (int i = 1; i <= kSamplesPerSpan; ++i) {
      const glm::dvec3 here = span.Position(static_cast<double>(i) / kSamplesPerSpan);
      lengths_.push_back(lengths_.back() + glm::distance(previous, here));
      previous = here;
    }
  }
}

// A z outside the rail settles at the nearer end of the first or last span, so queries clamp.
std::pair<size_t, double> RailShape::Locate(double z) const {
  size_t index = 0;
  while (index + 1 < spans_.size() && spans_[index].to.z < z) ++index;
  double low = 0.0, high = 1.0;
  // z grows along a span: halve the parameter range to well under a millimetre.
  for (int i = 0; i < 50; ++i) {
    const double mid = 0.5 * (low + high);
    if (spans_[index].Position(mid).z < z)
      low = mid;
    else
      high = mid;
  }
  return {index, 0.5 * (low + high)};
}

double RailShape::HeightAt(double z) const {
  const auto [index, u] = Locate(z);
  return spans_[index].Position(u).y;
}

// The result is a fraction of the whole length, 0 to 1.
double RailShape::PercentAt(double z) const {
  const auto [index, u] = Locate(z);
  const double k = static_cast<double>(index * kSamplesPerSpan) + u * kSamplesPerSpan;
  // At the rail's end k can round up to the last entry; the cap keeps i + 1 in the table.
  const size_t i = std::min(static_cast<size_t>(k), lengths_.size() - 2);
  return (lengths_[i] + (k - static_cast<double>(i)) * (lengths_[i + 1] - lengths_[i])) / lengths_.back();
}

double RailShape::DistanceAt(double z) const { return PercentAt(z) * lengths_.back(); }

}  // namespace sr
