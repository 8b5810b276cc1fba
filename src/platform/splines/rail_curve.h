#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace sr {

// The centre line of a rail: a smooth curve through every control point, measured by arc length.
//
// Percent is the fraction of the arc length travelled: 0 at the first control point, 1 at the last,
// so a trolley moving at constant percent speed moves at constant world speed. The curve is a
// centripetal Catmull-Rom spline (no cusps or loops between close points); the ends get their tangent
// from points mirrored through the first and last control points. It is sampled once, here, into an
// arc-length table and a box tree over that table, so lookups are cheap enough to run every frame.
// Everything is computed in double precision; the results are handed back in float like the rest of
// the scene.
class RailCurve {
 public:
  // Throws std::invalid_argument for fewer than two points, a non-finite coordinate, or two
  // consecutive points that are the same.
  explicit RailCurve(std::vector<glm::vec3> controlPoints);

  // Total arc length in world units.
  double Length() const;

  // Position at a fraction of the arc length; percent is clamped to 0..1 (NaN counts as 0).
  glm::vec3 Evaluate(double percent) const;

  // Unit direction of travel (towards percent 1) at a fraction of the arc length.
  glm::vec3 Tangent(double percent) const;

  // Evaluate and Tangent of one percent, for the price of finding it on the curve once.
  struct Pose {
    glm::vec3 position{};
    glm::vec3 tangent{};
  };
  Pose PoseAt(double percent) const;

  // Percent of the point on the curve nearest to `point`. Points past either end give exactly 0 or 1.
  double Project(const glm::vec3& point) const;

  const std::vector<glm::vec3>& ControlPoints() const;

  // One span between two control points, in cubic Hermite form over a local parameter 0..1.
  struct Span {
    glm::dvec3 from, to, fromTangent, toTangent;

    glm::dvec3 Position(double u) const;
    glm::dvec3 Velocity(double u) const;
    glm::dvec3 Acceleration(double u) const;
    double ArcLength(double u0, double u1) const;
  };

  // The spans of the curve through these points (two or more, no two consecutive ones the same), for
  // code that measures a rail before there is one, such as the level builder.
  static std::vector<Span> SpansThrough(const std::vector<glm::dvec3>& points);

 private:
  // A point of the arc-length table. `parameter` is span index + local parameter, so the sample
  // that joins two spans is stored once.
  struct Sample {
    glm::dvec3 position;
    double parameter;
    double distance;
  };

  // A node of the box tree over the sampled polyline: it covers the chords first..last-1.
  // Nodes are stored depth first, so a branch's near child is the next node.
  struct Node {
    glm::dvec3 boxMin, boxMax;
    std::uint32_t first, last;
    std::uint32_t secondChild;  // 0 for a leaf
  };

  // Where a percent or a projection lands: a chord of the table, its span and the span's parameter.
  struct Location {
    std::size_t chord;
    std::uint32_t span;
    double u;
  };

  void SampleSpan(std::uint32_t span, double u0, double u1, int depth);
  std::uint32_t BuildNode(std::uint32_t first, std::uint32_t last);

  std::uint32_t SpanOfChord(std::size_t chord) const;
  double ChordStart(std::size_t chord) const;
  double ChordEnd(std::size_t chord) const;
  Location LocateDistance(double distance) const;
  Location LocatePercent(double percent) const;
  double PercentAt(const Location& location) const;
  glm::vec3 TangentAt(const Location& location) const;
  Location NearestOnChord(std::size_t chord, const glm::dvec3& point, double startU, double& distance2) const;

  std::vector<glm::vec3> controlPoints_;
  std::vector<Span> spans_;
  std::vector<Sample> samples_;
  std::vector<Node> nodes_;
  double length_ = 0.0;
};

}  // namespace sr
