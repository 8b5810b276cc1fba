// Projecting a world position onto a rail against the naive way: evaluating the rail at 1,000 evenly
// spaced percents and keeping the nearest. Both run one point per iteration, so their times compare
// directly. (Accuracy is checked by the tests, not here.)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <glm/geometric.hpp>
#include <random>
#include <vector>

#include "platform/splines/rail_curve.h"

namespace {

// A 500 m rail that weaves left and right while climbing and dipping.
const sr::RailCurve& Rail() {
  static const sr::RailCurve rail([] {
    std::vector<glm::vec3> points;
    for (float z = 0.0f; z <= 500.0f; z += 20.0f) {
      points.emplace_back(12.0f * std::sin(z / 60.0f), 0.04f * z + 4.0f * std::sin(z / 45.0f), z);
    }
    return points;
  }());
  return rail;
}

// Points within a few metres of the rail, anywhere along it, like racers on the three tracks.
const std::vector<glm::vec3>& NearbyPoints() {
  static const std::vector<glm::vec3> points = [] {
    std::mt19937 random(42);
    std::uniform_real_distribution<double> along(0.0, 1.0);
    std::uniform_real_distribution<float> offset(-4.0f, 4.0f);
    std::vector<glm::vec3> result;
    for (int i = 0; i < 512; ++i) {
      const glm::vec3 shift{offset(random), 0.5f * offset(random), offset(random)};  // braces: drawn in order
      result.push_back(Rail().Evaluate(along(random)) + shift);
    }
    return result;
  }();
  return points;
}

void BM_RailProject(benchmark::State& state) {
  const sr::RailCurve& rail = Rail();
  const std::vector<glm::vec3>& points = NearbyPoints();
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rail.Project(points[next]));
    next = (next + 1) % points.size();
  }
}
BENCHMARK(BM_RailProject);

void BM_RailSample1000(benchmark::State& state) {
  const sr::RailCurve& rail = Rail();
  const std::vector<glm::vec3>& points = NearbyPoints();
  std::size_t next = 0;
  for (auto _ : state) {
    const glm::vec3& point = points[next];
    double nearestPercent = 0.0;
    float nearestDistance2 = INFINITY;
    for (int i = 0; i < 1000; ++i) {
      const double percent = i / 999.0;
      const glm::vec3 offset = rail.Evaluate(percent) - point;
      const float distance2 = glm::dot(offset, offset);
      if (distance2 < nearestDistance2) {
        nearestDistance2 = distance2;
        nearestPercent = percent;
      }
    }
    benchmark::DoNotOptimize(nearestPercent);
    next = (next + 1) % points.size();
  }
}
BENCHMARK(BM_RailSample1000);

}  // namespace
