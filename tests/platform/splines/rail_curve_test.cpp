#include "platform/splines/rail_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace sr {
namespace {

// A 500 m rail that weaves left and right while climbing and dipping, like a level's main line.
std::vector<glm::vec3> WeavingHill() {
  std::vector<glm::vec3> points;
  for (float z = 0.0f; z <= 500.0f; z += 20.0f) {
    points.emplace_back(12.0f * std::sin(z / 60.0f), 0.04f * z + 4.0f * std::sin(z / 45.0f), z);
  }
  return points;
}

// Tight switchbacks (bends of about 15 m radius) on a steep, uneven slope, with uneven point spacing.
std::vector<glm::vec3> Switchbacks() {
  return {{0, 0, 0},    {10, 1, 5},   {18, 3, 18},  {12, 4, 30}, {0, 6, 34},
          {-12, 9, 40}, {-14, 9, 55}, {-4, 11, 64}, {8, 14, 70}, {30, 15, 75}};
}

std::vector<glm::vec3> Ring(float radius, int count) {
  std::vector<glm::vec3> points;
  for (int i = 0; i <= count; ++i) {
    const float angle = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(count);
    points.emplace_back(radius * std::cos(angle), 2.0f, radius * std::sin(angle));
  }
  return points;
}

TEST(RailCurve, RejectsControlPointsThatMakeNoRail) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    std::string name;
    std::vector<glm::vec3> points;
    std::string says;
  } cases[] = {
      {"no points", {}, "RailCurve needs at least two control points, got 0"},
      {"one point", {{1, 2, 3}}, "RailCurve needs at least two control points, got 1"},
      {"NaN coordinate", {{0, 0, 0}, {0, nan, 5}, {0, 0, 10}}, "RailCurve control point 1 is not finite"},
      {"infinite coordinate",
       {{0, 0, 0}, {0, 0, 5}, {-inf, 0, 10}},
       "RailCurve control point 2 is not finite"},
      {"consecutive duplicate",
       {{0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {0, 0, 10}},
       "RailCurve control points 1 and 2 are the same point"},
  };
  for (const auto& c : cases) {
    const Status usable = RailCurve::Check(c.points);
    EXPECT_FALSE(usable.IsOk()) << c.name;
    EXPECT_EQ(usable.Message(), c.says) << c.name;
  }
  // Two points make the shortest rail; coming back to an earlier point is a loop, not a standstill.
  EXPECT_TRUE(RailCurve::Check({{0, 0, 0}, {0, 0, 5}}).IsOk());
  EXPECT_TRUE(RailCurve::Check({{0, 0, 0}, {0, 0, 5}, {0, 0, 0}}).IsOk());
  EXPECT_GE(RailCurve({{0, 0, 0}, {0, 0, 5}, {0, 0, 0}}).Length(), 10.0 - 1e-6);  // there and back
}

TEST(RailCurve, LengthOfKnownShapes) {
  EXPECT_NEAR(RailCurve({{1, 2, 3}, {1, 2, 13}}).Length(), 10.0, 1e-9);
  // Unevenly spaced points on a sloped line: the curve stays on the line, so its length is the line's.
  EXPECT_NEAR(RailCurve({{0, 0, 0}, {0, 1, 1}, {0, 3, 3}, {0, 10, 10}}).Length(), 10.0 * std::sqrt(2.0),
              1e-9);
  // The 24-gon through the ring's points falls 0.36 m short of the circle; the curve should not.
  EXPECT_NEAR(RailCurve(Ring(20.0f, 24)).Length(), 2.0 * glm::pi<double>() * 20.0, 0.05);

  // Whatever the shape, Length is the length of the curve Evaluate traces.
  for (const auto& points : {WeavingHill(), Switchbacks()}) {
    const RailCurve rail(points);
    const int steps = 20000;
    double traced = 0.0;
    for (int i = 1; i <= steps; ++i) {
      traced += glm::distance(glm::dvec3(rail.Evaluate((i - 1) / double(steps))),
                              glm::dvec3(rail.Evaluate(i / double(steps))));
    }
    EXPECT_NEAR(traced, rail.Length(), 2e-3);
  }
}

TEST(RailCurve, EvaluateRunsFromFirstToLastPointAndClamps) {
  for (const auto& points : {WeavingHill(), Switchbacks(), Ring(20.0f, 24)}) {
    const RailCurve rail(points);
    EXPECT_EQ(rail.ControlPoints(), points);
    EXPECT_EQ(rail.Evaluate(0.0), points.front());
    EXPECT_EQ(rail.Evaluate(1.0), points.back());
    EXPECT_EQ(rail.Evaluate(-0.5), points.front());
    EXPECT_EQ(rail.Evaluate(1.5), points.back());
    EXPECT_EQ(rail.Evaluate(std::numeric_limits<double>::quiet_NaN()), points.front());
  }
}

TEST(RailCurve, PercentIsFractionOfArcLength) {
  // The inner points crowd the start, so a curve parameter that is not arc length would be far off.
  const RailCurve line({{0, 0, 0}, {0, 1, 1}, {0, 3, 3}, {0, 10, 10}});
  for (const double percent : {0.1, 0.25, 0.5, 0.9}) {
    const glm::vec3 expected(0.0f, static_cast<float>(10.0 * percent), static_cast<float>(10.0 * percent));
    EXPECT_LT(glm::distance(line.Evaluate(percent), expected), 1e-5f) << percent;
  }

  // On curves: equal steps of percent are equal steps along the rail (to well under a millimetre).
  for (const auto& points : {WeavingHill(), Switchbacks()}) {
    const RailCurve rail(points);
    const int steps = 5000;
    const double step = rail.Length() / steps;
    double worst = 0.0;
    for (int i = 1; i <= steps; ++i) {
      const double chord = glm::distance(glm::dvec3(rail.Evaluate((i - 1) / double(steps))),
                                         glm::dvec3(rail.Evaluate(i / double(steps))));
      worst = std::max(worst, std::abs(chord - step));
    }
    EXPECT_LT(worst, 2e-4) << "step " << step;
  }
}

TEST(RailCurve, TangentIsUnitDirectionOfTravel) {
  const RailCurve straight({{0, 1, 0}, {0, 1, 7}, {0, 1, 30}});
  for (const double percent : {0.0, 0.3, 1.0}) {
    EXPECT_LT(glm::distance(straight.Tangent(percent), glm::vec3(0, 0, 1)), 1e-6f) << percent;
  }

  for (const auto& points : {WeavingHill(), Switchbacks(), Ring(20.0f, 24)}) {
    const RailCurve rail(points);
    const double h = 0.05 / rail.Length();
    for (int i = 0; i <= 40; ++i) {
      const double percent = i / 40.0;
      const glm::vec3 tangent = rail.Tangent(percent);
      const glm::vec3 ahead = glm::normalize(rail.Evaluate(std::min(percent + h, 1.0)) -
                                             rail.Evaluate(std::max(percent - h, 0.0)));
      EXPECT_NEAR(glm::length(tangent), 1.0f, 1e-5f) << percent;
      EXPECT_GT(glm::dot(tangent, ahead), 0.9999f) << percent;
    }
  }

  // A rail that doubles back stands still for an instant at the turn; the tangent must stay usable.
  const RailCurve shuttle({{0, 0, 0}, {0, 0, 10}, {0, 0, 0}});
  EXPECT_LT(glm::distance(shuttle.Tangent(0.25), glm::vec3(0, 0, 1)), 1e-6f);
  EXPECT_LT(glm::distance(shuttle.Tangent(0.75), glm::vec3(0, 0, -1)), 1e-6f);
  EXPECT_NEAR(glm::length(shuttle.Tangent(0.5)), 1.0f, 1e-5f);
}

TEST(RailCurve, ProjectFindsTheNearestPointLikeABruteForceSearch) {
  std::mt19937 random(1234);
  for (const auto& points : {WeavingHill(), Switchbacks()}) {
    const RailCurve rail(points);

    // Brute force: the nearest of ~2 mm spaced points along the rail.
    const int steps = static_cast<int>(rail.Length() / 0.002);
    std::vector<glm::dvec3> dense(steps + 1);
    for (int i = 0; i <= steps; ++i) {
      dense[i] = glm::dvec3(rail.Evaluate(i / double(steps)));
    }

    std::uniform_real_distribution<double> along(0.0, 1.0);
    std::uniform_real_distribution<float> offset(-3.0f, 3.0f);
    for (int n = 0; n < 150; ++n) {
      const glm::vec3 shift{offset(random), offset(random), offset(random)};  // braces: drawn in order
      const glm::vec3 point = rail.Evaluate(along(random)) + shift;
      int nearest = 0;
      for (int i = 1; i <= steps; ++i) {
        if (glm::distance(dense[i], glm::dvec3(point)) < glm::distance(dense[nearest], glm::dvec3(point))) {
          nearest = i;
        }
      }
      const double projected = rail.Project(point);
      EXPECT_LT(std::abs(projected - nearest / double(steps)) * rail.Length(), 0.01) << "point " << n;
      EXPECT_LE(glm::distance(glm::dvec3(rail.Evaluate(projected)), glm::dvec3(point)),
                glm::distance(dense[nearest], glm::dvec3(point)) + 1e-4)
          << "point " << n;
    }
  }
}

TEST(RailCurve, ProjectPastTheEndsGivesExactlyZeroOrOne) {
  const RailCurve straight({{0, 0, 0}, {0, 2, 40}, {0, 0, 100}});
  EXPECT_EQ(straight.Project({0, 0, -5}), 0.0);
  EXPECT_EQ(straight.Project({3, -2, -0.01f}), 0.0);
  EXPECT_EQ(straight.Project({0, 0, 100}), 1.0);
  EXPECT_EQ(straight.Project({-2, 1, 130}), 1.0);

  for (const auto& points : {WeavingHill(), Switchbacks()}) {
    const RailCurve rail(points);
    const glm::vec3 side = glm::normalize(glm::cross(rail.Tangent(0.0), glm::vec3(0, 1, 0)));
    EXPECT_EQ(rail.Project(rail.Evaluate(0.0) - 4.0f * rail.Tangent(0.0) + side), 0.0);
    EXPECT_EQ(rail.Project(rail.Evaluate(1.0) + 4.0f * rail.Tangent(1.0) - side), 1.0);
  }
}

}  // namespace
}  // namespace sr
