/*
 * Turns a rail's curve, or one stretch of it, into a single mesh of bars, sleepers and posts.
 * BuildRailMesh clamps the stretch, sweeps a profile along points offset to either side of the
 * curve, then walks fixed distances for the sleepers and posts. Distances are in metres and are
 * divided by the rail's length before they reach the spline. The helpers replace vanishing
 * tangents and handle vertical track, so the directions keep unit length.
 */
#include "render/rail_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/splines/rail_spline.h"
#include "render/mesh_builder.h"
#include "render/scene_meshes.h"

namespace sr {

namespace {

const glm::vec4 kSteel(0.78f, 0.80f, 0.86f, 1.0f);
const glm::vec4 kSleeper(0.55f, 0.36f, 0.22f, 1.0f);
const glm::vec4 kSupport(0.45f, 0.47f, 0.52f, 1.0f);
// Heights stack down from the curve: bars take 0 to -0.16, sleepers -0.16 to -0.28, and posts
// start below that.
constexpr float kBarHeight = 0.16f;
constexpr float kSleeperDepth = 0.12f;

// At least two points, so callers can divide by count - 1. A length of 9 at spacing 2 gives
// ceil(4.5) + 1 = 6 points, 1.8 apart.
int SampleCount(double length, float spacing) {
  return std::max(2, static_cast<int>(std::ceil(length / std::max(spacing, 0.05f))) + 1);
}

// The horizontal right of the track at a tangent; straight up or down rails fall back to +x.
glm::vec3 RightOf(const glm::vec3& tangent) {
  const glm::vec3 right = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), tangent);
  const float length = glm::length(right);
  return length > 1e-4f ? right / length : glm::vec3(1.0f, 0.0f, 0.0f);
}

// TrackFrame copies the tangent into its matrix unscaled, so it must have unit length here.
glm::vec3 SafeTangent(const RailSpline& rail, double percent) {
  const glm::vec3 t = rail.EvaluateTangent(percent);
  const float length = glm::length(t);
  return length > 1e-6f ? t / length : glm::vec3(0.0f, 0.0f, 1.0f);
}

// A frame on the track: x to the right, y up, z along the rail.
glm::mat4 TrackFrame(const glm::vec3& at, const glm::vec3& tangent) {
  const glm::vec3 right = RightOf(tangent);
  const glm::vec3 up = glm::normalize(glm::cross(tangent, right));
  glm::mat4 m(1.0f);
  m[0] = glm::vec4(right, 0.0f);
  m[1] = glm::vec4(up, 0.0f);
  m[2] = glm::vec4(tangent, 0.0f);
  m[3] = glm::vec4(at, 1.0f);
  return m;
}

}  // namespace

float LowestRailHeight(const RailSpline& rail, float sampleSpacing) {
  const int count = SampleCount(rail.Length(), sampleSpacing);
  float lowest = rail.EvaluatePosition(0.0).y;
  for (int i = 1; i < count; ++i)
    lowest = std::min(lowest, rail.EvaluatePosition(static_cast<double>(i) / (count - 1)).y);
  return lowest;
}

MeshData BuildRailMesh(const RailSpline& rail, const RailMeshSettings& s) {
  MeshBuilder builder;
  const double length = rail.Length();
  // The negated test also sends a NaN length to the empty mesh.
  if (!(length > 1e-3)) return builder.Take();
  const double from = std::clamp(s.from, 0.0, length);
  // Clamping to `from` turns an end before the start into an empty stretch, which the next test
  // drops.
  const double to = s.to < 0.0 ? length : std::clamp(s.to, from, length);
  if (!(to - from > 1e-6)) return builder.Take();
  const bool last = to >= length;

  // A rail bar's profile: a head on a thinner web, its top at the curve, listed counter-clockwise.
  // From far away a plain block looks the same.
  const std::array<glm::vec2, 8> profile = {{{-0.06f, -kBarHeight},
                                             {0.06f, -kBarHeight},
                                             {0.06f, -0.11f},
                                             {0.04f, -0.09f},
                                             {0.07f, -0.06f},
                                             {0.07f, 0.0f},
                                             {-0.07f, 0.0f},
                                             {-0.07f, -0.06f}}};
  const std::array<glm::vec2, 4> block = {
      {{-0.07f, -kBarHeight}, {0.07f, -kBarHeight}, {0.07f, 0.0f}, {-0.07f, 0.0f}}};
  // A 40 metre stretch at spacing 2 gets 21 points, or 6 when coarse.
  const int count = SampleCount(to - from, s.coarse ? s.sampleSpacing * 4.0f : s.sampleSpacing);
  for (const float side : {-s.gauge, s.gauge}) {
    std::vector<glm::vec3> path;
    path.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const double p = (from + (to - from) * static_cast<double>(i) / (count - 1)) / length;
      path.push_back(rail.EvaluatePosition(p) + RightOf(SafeTangent(rail, p)) * side);
    }
    if (s.coarse)
      builder.AddExtrusion(path, block, false, true, kSteel);
    else
      builder.AddExtrusion(path, profile, false, true, kSteel);
  }

  // Sleepers and posts sit at fixed distances along the whole rail, so every stretch gets its own.
  const double sleeperStep = s.coarse ? s.sleeperSpacing * 2.0 : s.sleeperSpacing;
  // The first sleeper at or after `from`, on a grid that starts half a spacing in. With spacing
  // 1.1 and from = 10 that is 0.55 + 9 * 1.1 = 10.45; coarse steps of 2.2 give 11.55, which is
  // still a place on the fine grid.
  const double firstSleeper =
      s.sleeperSpacing * 0.5 + std::ceil((from - s.sleeperSpacing * 0.5) / sleeperStep) * sleeperStep;
  for (double d = std::max(firstSleeper, s.sleeperSpacing * 0.5); d < to; d += sleeperStep) {
    // Rounding can land just before the stretch, where the previous one has its sleeper.
    if (d < from) continue;
    const double p = d / length;
    const glm::vec3 at = rail.EvaluatePosition(p);
    const glm::mat4 frame = TrackFrame(at, SafeTangent(rail, p));
    builder.AddBox({2.0f * s.gauge + 0.5f, kSleeperDepth, 0.3f}, kSleeper,
                   frame * PlaceAt({0.0f, -kBarHeight - kSleeperDepth * 0.5f, 0.0f}));
  }

  // A post exactly on a joint belongs to the stretch that starts there; only the one reaching the
  // rail's end includes its own end. The spacing must be positive for the walk to advance.
  for (double d = std::ceil(from / s.supportSpacing) * s.supportSpacing; d < to || (last && d <= to);
       d += s.supportSpacing) {
    const glm::vec3 at = rail.EvaluatePosition(d / length);
    const float top = at.y - kBarHeight - kSleeperDepth;
    if (top - s.groundY < 0.1f) continue;  // sitting on the ground already
    // Placed without the track's frame, so posts stay upright on slopes. A curve at 5 over ground
    // at 0 gives a top of 4.72 and a centre at 2.36.
    builder.AddCylinder(0.12f, top - s.groundY, s.coarse ? 6 : 10, kSupport,
                        PlaceAt({at.x, (top + s.groundY) * 0.5f, at.z}));
    if (!s.coarse) builder.AddBox({0.5f, 0.06f, 0.5f}, kSupport, PlaceAt({at.x, s.groundY + 0.03f, at.z}));
  }
  return builder.Take();
}

}  // namespace sr
