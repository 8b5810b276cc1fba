#include "render/rail_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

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

glm::vec3 SafeTangent(const RailCurve::Pose& pose) {
  const glm::vec3 t = pose.tangent;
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

// Where a stretch reads the rail, as percents: the points of its bars (the same for both), its sleepers and
// its posts. Empty for a stretch with nothing to build.
struct StretchSamples {
  std::vector<double> bar, sleepers, supports;
};

StretchSamples SamplesOf(double length, const RailMeshSettings& s) {
  StretchSamples samples;
  if (!(length > 1e-3)) return samples;
  const double from = std::clamp(s.from, 0.0, length);
  const double to = s.to < 0.0 ? length : std::clamp(s.to, from, length);
  if (!(to - from > 1e-6)) return samples;
  const bool last = to >= length;

  const int count = SampleCount(to - from, s.coarse ? s.sampleSpacing * 4.0f : s.sampleSpacing);
  samples.bar.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    samples.bar.push_back((from + (to - from) * static_cast<double>(i) / (count - 1)) / length);

  // Sleepers and posts sit at fixed distances along the whole rail, so every stretch gets its own.
  const double sleeperStep = s.coarse ? s.sleeperSpacing * 2.0 : s.sleeperSpacing;
  const double firstSleeper =
      s.sleeperSpacing * 0.5 + std::ceil((from - s.sleeperSpacing * 0.5) / sleeperStep) * sleeperStep;
  for (double d = std::max(firstSleeper, s.sleeperSpacing * 0.5); d < to; d += sleeperStep) {
    if (d < from) continue;
    samples.sleepers.push_back(d / length);
  }
  for (double d = std::ceil(from / s.supportSpacing) * s.supportSpacing; d < to || (last && d <= to);
       d += s.supportSpacing)
    samples.supports.push_back(d / length);
  return samples;
}

}  // namespace

std::vector<double> RailMeshPercents(double length, const RailMeshSettings& settings) {
  StretchSamples samples = SamplesOf(length, settings);
  std::vector<double> percents = std::move(samples.bar);
  percents.insert(percents.end(), samples.sleepers.begin(), samples.sleepers.end());
  percents.insert(percents.end(), samples.supports.begin(), samples.supports.end());
  return percents;
}

std::vector<double> LowestHeightPercents(double length, float sampleSpacing) {
  const int count = SampleCount(length, sampleSpacing);
  std::vector<double> percents{0.0};
  for (int i = 1; i < count; ++i) percents.push_back(static_cast<double>(i) / (count - 1));
  return percents;
}

float LowestRailHeight(const RailPoses& poses, float sampleSpacing) {
  const std::vector<double> percents = LowestHeightPercents(poses.Length(), sampleSpacing);
  float lowest = poses.At(percents.front()).position.y;
  for (std::size_t i = 1; i < percents.size(); ++i)
    lowest = std::min(lowest, poses.At(percents[i]).position.y);
  return lowest;
}

MeshData BuildRailMesh(const RailPoses& poses, const RailMeshSettings& s) {
  MeshBuilder builder;
  const StretchSamples samples = SamplesOf(poses.Length(), s);
  if (samples.bar.empty()) return builder.Take();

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
  for (const float side : {-s.gauge, s.gauge}) {
    std::vector<glm::vec3> path;
    path.reserve(samples.bar.size());
    for (const double p : samples.bar) {
      const RailCurve::Pose& pose = poses.At(p);
      path.push_back(pose.position + RightOf(SafeTangent(pose)) * side);
    }
    if (s.coarse)
      builder.AddExtrusion(path, block, false, true, kSteel);
    else
      builder.AddExtrusion(path, profile, false, true, kSteel);
  }

  for (const double p : samples.sleepers) {
    const RailCurve::Pose& pose = poses.At(p);
    const glm::mat4 frame = TrackFrame(pose.position, SafeTangent(pose));
    builder.AddBox({2.0f * s.gauge + 0.5f, kSleeperDepth, 0.3f}, kSleeper,
                   frame * PlaceAt({0.0f, -kBarHeight - kSleeperDepth * 0.5f, 0.0f}));
  }

  for (const double p : samples.supports) {
    const glm::vec3 at = poses.At(p).position;
    const float top = at.y - kBarHeight - kSleeperDepth;
    if (top - s.groundY < 0.1f) continue;  // sitting on the ground already
    builder.AddCylinder(0.12f, top - s.groundY, s.coarse ? 6 : 10, kSupport,
                        PlaceAt({at.x, (top + s.groundY) * 0.5f, at.z}));
    if (!s.coarse) builder.AddBox({0.5f, 0.06f, 0.5f}, kSupport, PlaceAt({at.x, s.groundY + 0.03f, at.z}));
  }
  return builder.Take();
}

}  // namespace sr
