#include "platform/splines/rail_curve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <stdexcept>
#include <string>

namespace sr {

namespace {

// The sampled polyline stays within half a millimetre of the curve, so the coarse search of Project
// lands on the right chord; positions themselves are solved on the true curve, not read off the table.
constexpr double kChordTolerance = 0.5e-3;
// Each table entry's length agrees with its two halves to a tenth of a micrometre.
constexpr double kLengthTolerance = 1e-7;
// Chords shorter than this are never split, whatever the shape: with the depth limit this bounds the
// table (about ten samples a metre at worst, so a 2 km rail stays well under 2 MB) even for kinked
// or huge input.
constexpr double kMinSplitLength = 0.2;
constexpr int kMaxSplitDepth = 12;
constexpr std::uint32_t kLeafChords = 8;
constexpr double kDistanceTolerance = 1e-9;
constexpr int kMaxIterations = 40;

// Five-point Gauss-Legendre on [-1, 1]: exact for polynomials up to degree nine, and the speed of a
// short cubic piece is very nearly one.
constexpr std::array<double, 5> kGaussNodes = {0.0, -0.5384693101056831, 0.5384693101056831,
                                               -0.9061798459386640, 0.9061798459386640};
constexpr std::array<double, 5> kGaussWeights = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                                 0.2369268850561891, 0.2369268850561891};

// Fraction along a..b of the point of that segment nearest to p.
double NearestFractionOnSegment(const glm::dvec3& p, const glm::dvec3& a, const glm::dvec3& b) {
  const glm::dvec3 ab = b - a;
  const double length2 = glm::dot(ab, ab);
  if (length2 <= 0.0) {
    return 0.0;
  }
  return std::clamp(glm::dot(p - a, ab) / length2, 0.0, 1.0);
}

double Distance2(const glm::dvec3& a, const glm::dvec3& b) {
  const glm::dvec3 d = a - b;
  return glm::dot(d, d);
}

double BoxDistance2(const glm::dvec3& boxMin, const glm::dvec3& boxMax, const glm::dvec3& p) {
  return Distance2(p, glm::clamp(p, boxMin, boxMax));
}

}  // namespace

glm::dvec3 RailCurve::Span::Position(double u) const {
  const double u2 = u * u;
  const double u3 = u2 * u;
  return (2.0 * u3 - 3.0 * u2 + 1.0) * from + (u3 - 2.0 * u2 + u) * fromTangent + (3.0 * u2 - 2.0 * u3) * to +
         (u3 - u2) * toTangent;
}

glm::dvec3 RailCurve::Span::Velocity(double u) const {
  const double u2 = u * u;
  return (6.0 * u2 - 6.0 * u) * (from - to) + (3.0 * u2 - 4.0 * u + 1.0) * fromTangent +
         (3.0 * u2 - 2.0 * u) * toTangent;
}

glm::dvec3 RailCurve::Span::Acceleration(double u) const {
  return (12.0 * u - 6.0) * (from - to) + (6.0 * u - 4.0) * fromTangent + (6.0 * u - 2.0) * toTangent;
}

double RailCurve::Span::ArcLength(double u0, double u1) const {
  const double half = 0.5 * (u1 - u0);
  const double centre = 0.5 * (u0 + u1);
  double sum = 0.0;
  for (std::size_t i = 0; i < kGaussNodes.size(); ++i) {
    sum += kGaussWeights[i] * glm::length(Velocity(centre + half * kGaussNodes[i]));
  }
  return sum * half;
}

RailCurve::RailCurve(std::vector<glm::vec3> controlPoints) : controlPoints_(std::move(controlPoints)) {
  const std::size_t count = controlPoints_.size();
  if (count < 2) {
    throw std::invalid_argument("RailCurve needs at least two control points, got " + std::to_string(count));
  }
  for (std::size_t i = 0; i < count; ++i) {
    const glm::vec3& p = controlPoints_[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      throw std::invalid_argument("RailCurve control point " + std::to_string(i) + " is not finite");
    }
    if (i > 0 && p == controlPoints_[i - 1]) {
      throw std::invalid_argument("RailCurve control points " + std::to_string(i - 1) + " and " +
                                  std::to_string(i) + " are the same point");
    }
  }

  std::vector<glm::dvec3> points(controlPoints_.begin(), controlPoints_.end());
  spans_ = SpansThrough(points);

  samples_.push_back({spans_.front().from, 0.0, 0.0});
  for (std::uint32_t span = 0; span < spans_.size(); ++span) {
    SampleSpan(span, 0.0, 1.0, 0);
  }
  samples_.shrink_to_fit();
  length_ = samples_.back().distance;

  BuildNode(0, static_cast<std::uint32_t>(samples_.size() - 1));
  nodes_.shrink_to_fit();
}

std::vector<RailCurve::Span> RailCurve::SpansThrough(const std::vector<glm::dvec3>& controlPoints) {
  // Centripetal Catmull-Rom: knots spaced by the square root of the chord length. Each span is turned
  // into Hermite form (end points and end tangents over 0..1), which gives the same curve and makes
  // derivatives cheap. The ends borrow a neighbour mirrored through the end point, so the rail leaves
  // its first point heading at its second and arrives at its last from its second last.
  const std::size_t count = controlPoints.size();
  std::vector<glm::dvec3> points(count + 2);
  for (std::size_t i = 0; i < count; ++i) {
    points[i + 1] = controlPoints[i];
  }
  points[0] = 2.0 * points[1] - points[2];
  points[count + 1] = 2.0 * points[count] - points[count - 1];

  std::vector<Span> spans;
  spans.reserve(count - 1);
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const glm::dvec3& p0 = points[i];
    const glm::dvec3& p1 = points[i + 1];
    const glm::dvec3& p2 = points[i + 2];
    const glm::dvec3& p3 = points[i + 3];
    const double d01 = std::sqrt(glm::distance(p0, p1));
    const double d12 = std::sqrt(glm::distance(p1, p2));
    const double d23 = std::sqrt(glm::distance(p2, p3));
    const glm::dvec3 m1 = d12 * ((p1 - p0) / d01 - (p2 - p0) / (d01 + d12) + (p2 - p1) / d12);
    const glm::dvec3 m2 = d12 * ((p2 - p1) / d12 - (p3 - p1) / (d12 + d23) + (p3 - p2) / d23);
    spans.push_back({p1, p2, m1, m2});
  }
  return spans;
}

// Splits a span until every chord hugs the curve and has a trustworthy length, then appends the
// samples after u0 (the one at u0 is already in the table).
void RailCurve::SampleSpan(std::uint32_t span, double u0, double u1, int depth) {
  const Span& curve = spans_[span];
  const double length = curve.ArcLength(u0, u1);
  if (depth < kMaxSplitDepth && length > kMinSplitLength) {
    const double mid = 0.5 * (u0 + u1);
    const glm::dvec3 a = curve.Position(u0);
    const glm::dvec3 b = curve.Position(u1);
    double deviation2 = 0.0;
    for (const double f : {0.25, 0.5, 0.75}) {
      const glm::dvec3 p = curve.Position(u0 + f * (u1 - u0));
      deviation2 = std::max(deviation2, Distance2(p, glm::mix(a, b, NearestFractionOnSegment(p, a, b))));
    }
    const double halves = curve.ArcLength(u0, mid) + curve.ArcLength(mid, u1);
    if (deviation2 > kChordTolerance * kChordTolerance || std::abs(halves - length) > kLengthTolerance) {
      SampleSpan(span, u0, mid, depth + 1);
      SampleSpan(span, mid, u1, depth + 1);
      return;
    }
  }
  const double distance = samples_.back().distance + length;
  samples_.push_back({curve.Position(u1), span + u1, distance});
}

std::uint32_t RailCurve::BuildNode(std::uint32_t first, std::uint32_t last) {
  const auto index = static_cast<std::uint32_t>(nodes_.size());
  nodes_.push_back({samples_[first].position, samples_[first].position, first, last, 0});
  if (last - first > kLeafChords) {
    const std::uint32_t mid = first + (last - first) / 2;
    BuildNode(first, mid);
    const std::uint32_t second = BuildNode(mid, last);
    const Node& a = nodes_[index + 1];
    const Node& b = nodes_[second];
    nodes_[index].boxMin = glm::min(a.boxMin, b.boxMin);
    nodes_[index].boxMax = glm::max(a.boxMax, b.boxMax);
    nodes_[index].secondChild = second;
  } else {
    for (std::uint32_t i = first; i <= last; ++i) {
      nodes_[index].boxMin = glm::min(nodes_[index].boxMin, samples_[i].position);
      nodes_[index].boxMax = glm::max(nodes_[index].boxMax, samples_[i].position);
    }
  }
  return index;
}

std::uint32_t RailCurve::SpanOfChord(std::size_t chord) const {
  // A chord starting on a join belongs to the span that begins there.
  return static_cast<std::uint32_t>(samples_[chord].parameter);
}

double RailCurve::ChordStart(std::size_t chord) const {
  return samples_[chord].parameter - SpanOfChord(chord);
}

double RailCurve::ChordEnd(std::size_t chord) const {
  return samples_[chord + 1].parameter - SpanOfChord(chord);
}

RailCurve::Location RailCurve::LocateDistance(double distance) const {
  const auto after = std::upper_bound(samples_.begin() + 1, samples_.end() - 1, distance,
                                      [](double d, const Sample& s) { return d < s.distance; });
  const auto chord = static_cast<std::size_t>(after - samples_.begin()) - 1;
  const Sample& a = samples_[chord];
  const Sample& b = samples_[chord + 1];
  const std::uint32_t span = SpanOfChord(chord);
  const double lo = ChordStart(chord);
  const double hi = ChordEnd(chord);
  if (distance <= a.distance) {
    return {chord, span, lo};
  }
  if (distance >= b.distance) {
    return {chord, span, hi};
  }

  // Solve arc length (lo..u) = target by Newton's method, falling back to bisection whenever a step
  // would leave the bracket (the speed can drop to zero where the rail doubles back on itself).
  const Span& curve = spans_[span];
  const double target = distance - a.distance;
  double bracketLo = lo;
  double bracketHi = hi;
  double u = lo + (hi - lo) * target / (b.distance - a.distance);
  for (int i = 0; i < kMaxIterations; ++i) {
    const double error = curve.ArcLength(lo, u) - target;
    if (std::abs(error) <= kDistanceTolerance) {
      break;
    }
    (error < 0.0 ? bracketLo : bracketHi) = u;
    const double speed = glm::length(curve.Velocity(u));
    double next = speed > 0.0 ? u - error / speed : bracketLo;
    if (!(next > bracketLo && next < bracketHi)) {
      next = 0.5 * (bracketLo + bracketHi);
    }
    u = next;
  }
  return {chord, span, u};
}

RailCurve::Location RailCurve::LocatePercent(double percent) const {
  // NaN lands on the start rather than poisoning the table lookup.
  const double clamped = percent > 0.0 ? std::min(percent, 1.0) : 0.0;
  return LocateDistance(clamped * length_);
}

double RailCurve::PercentAt(const Location& location) const {
  const Sample& a = samples_[location.chord];
  const Sample& b = samples_[location.chord + 1];
  double distance = a.distance;
  if (location.u >= ChordEnd(location.chord)) {
    distance = b.distance;
  } else if (location.u > ChordStart(location.chord)) {
    const double along = spans_[location.span].ArcLength(ChordStart(location.chord), location.u);
    distance = std::min(a.distance + along, b.distance);
  }
  return std::clamp(distance / length_, 0.0, 1.0);
}

// Nearest point to `point` on the stretch of true curve under one chord, by Newton's method on the
// squared distance starting from `startU`; the chord's ends are kept if they are nearer.
RailCurve::Location RailCurve::NearestOnChord(std::size_t chord, const glm::dvec3& point, double startU,
                                              double& distance2) const {
  const std::uint32_t span = SpanOfChord(chord);
  const Span& curve = spans_[span];
  const double lo = ChordStart(chord);
  const double hi = ChordEnd(chord);
  double u = std::clamp(startU, lo, hi);
  for (int i = 0; i < kMaxIterations; ++i) {
    const glm::dvec3 offset = curve.Position(u) - point;
    const glm::dvec3 velocity = curve.Velocity(u);
    const double slope = glm::dot(velocity, offset);
    const double curvature = glm::dot(curve.Acceleration(u), offset) + glm::dot(velocity, velocity);
    if (!(curvature > 0.0)) {
      break;
    }
    const double next = std::clamp(u - slope / curvature, lo, hi);
    const bool settled = std::abs(next - u) <= 1e-12 * (hi - lo);
    u = next;
    if (settled) {
      break;
    }
  }
  distance2 = Distance2(curve.Position(u), point);
  for (const double end : {lo, hi}) {
    const double endDistance2 = Distance2(curve.Position(end), point);
    if (endDistance2 < distance2) {
      distance2 = endDistance2;
      u = end;
    }
  }
  return {chord, span, u};
}

double RailCurve::Length() const { return length_; }

glm::vec3 RailCurve::Evaluate(double percent) const {
  const Location at = LocatePercent(percent);
  return glm::vec3(spans_[at.span].Position(at.u));
}

glm::vec3 RailCurve::Tangent(double percent) const { return TangentAt(LocatePercent(percent)); }

RailCurve::Pose RailCurve::PoseAt(double percent) const {
  const Location at = LocatePercent(percent);
  return {glm::vec3(spans_[at.span].Position(at.u)), TangentAt(at)};
}

glm::vec3 RailCurve::TangentAt(const Location& at) const {
  const glm::dvec3 velocity = spans_[at.span].Velocity(at.u);
  if (glm::dot(velocity, velocity) > 0.0) {
    return glm::vec3(glm::normalize(velocity));
  }
  // The curve stops for an instant where it doubles back; its chord still points the way it goes.
  return glm::vec3(glm::normalize(samples_[at.chord + 1].position - samples_[at.chord].position));
}

double RailCurve::Project(const glm::vec3& point) const {
  const glm::dvec3 p(point);

  // Coarse: the nearest chord of the sampled polyline. Walk the box tree nearer box first and skip any
  // box that cannot hold a chord nearer than the best found so far. The tree is balanced, so its depth
  // stays far below the stack size.
  double bestDistance2 = std::numeric_limits<double>::infinity();
  std::size_t bestChord = 0;
  double bestFraction = 0.0;
  std::array<std::uint32_t, 96> stack{};
  std::size_t top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const std::uint32_t index = stack[--top];
    const Node& node = nodes_[index];
    if (BoxDistance2(node.boxMin, node.boxMax, p) >= bestDistance2) {
      continue;
    }
    if (node.secondChild == 0) {
      for (std::uint32_t chord = node.first; chord < node.last; ++chord) {
        const glm::dvec3& a = samples_[chord].position;
        const glm::dvec3& b = samples_[chord + 1].position;
        const double fraction = NearestFractionOnSegment(p, a, b);
        const double d2 = Distance2(p, glm::mix(a, b, fraction));
        if (d2 < bestDistance2) {
          bestDistance2 = d2;
          bestChord = chord;
          bestFraction = fraction;
        }
      }
      continue;
    }
    std::uint32_t nearChild = index + 1;
    std::uint32_t farChild = node.secondChild;
    if (BoxDistance2(nodes_[farChild].boxMin, nodes_[farChild].boxMax, p) <
        BoxDistance2(nodes_[nearChild].boxMin, nodes_[nearChild].boxMax, p)) {
      std::swap(nearChild, farChild);
    }
    stack[top++] = farChild;
    stack[top++] = nearChild;
  }

  // Fine: the true curve under the best chord and its neighbours (the polyline can put the nearest
  // point a chord off when the point is well away from the rail).
  const std::size_t lastChord = samples_.size() - 2;
  Location best{};
  double nearest2 = std::numeric_limits<double>::infinity();
  for (std::size_t chord = bestChord > 0 ? bestChord - 1 : 0; chord <= std::min(bestChord + 1, lastChord);
       ++chord) {
    double startU = chord < bestChord ? ChordEnd(chord) : ChordStart(chord);
    if (chord == bestChord) {
      startU += bestFraction * (ChordEnd(chord) - ChordStart(chord));
    }
    double d2 = 0.0;
    const Location candidate = NearestOnChord(chord, p, startU, d2);
    if (d2 < nearest2) {
      nearest2 = d2;
      best = candidate;
    }
  }
  return PercentAt(best);
}

const std::vector<glm::vec3>& RailCurve::ControlPoints() const { return controlPoints_; }

}  // namespace sr
