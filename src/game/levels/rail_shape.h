#pragma once
#include <cstddef>
#include <glm/vec3.hpp>
#include <utility>
#include <vector>

#include "platform/splines/rail_curve.h"

namespace sr {

// The curve the game lays through a rail's control points (RailCurve's spans), measured the level
// builder's way: in double precision from the points as the scene writes them, with a fixed 64 samples a
// span, so that the heights and distances the builder writes come out the same on every platform. What
// sits on a rail is put at the height the trolley really rides at, which between control points is not
// the ground profile's.
class RailShape {
 public:
  // Two or more points ([x, y, z], z growing), no two in a row the same.
  explicit RailShape(const std::vector<glm::dvec3>& points);

  // At z along the track, clamped to the rail.
  double HeightAt(double z) const;
  double PercentAt(double z) const;   // the fraction of the rail's length up to z
  double DistanceAt(double z) const;  // the length of rail up to z

  static constexpr int kSamplesPerSpan = 64;

 private:
  // The span holding the point of the rail at z, and its parameter there.
  std::pair<size_t, double> Locate(double z) const;

  std::vector<RailCurve::Span> spans_;
  std::vector<double> lengths_;  // the arc length at each sample of each span
};

}  // namespace sr
