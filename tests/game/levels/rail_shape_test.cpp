// The level builder's measure of a rail: heights and fractions of its length at a z, clamped to the rail.
#include "game/levels/rail_shape.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RailShape, MeasuresAlongTheRailAndHoldsAtItsEnds) {
  // Nine points up and down: eight spans, long enough that at the end the sample index rounds up to the
  // last sample and is held there.
  const sr::RailShape shape({{4, 0, 0},
                             {4, 1, 20},
                             {4, -1, 40},
                             {4, 2, 60},
                             {4, 0, 80},
                             {4, 1, 100},
                             {4, 0, 120},
                             {4, -2, 140},
                             {4, 0, 160}});
  EXPECT_NEAR(shape.HeightAt(20), 1, 1e-9);
  EXPECT_NEAR(shape.HeightAt(40), -1, 1e-9);
  EXPECT_NEAR(shape.HeightAt(1000), 0, 1e-9);
  EXPECT_NEAR(shape.HeightAt(-5), 0, 1e-9);
  EXPECT_NEAR(shape.PercentAt(0), 0.0, 1e-12);
  EXPECT_NEAR(shape.PercentAt(-5), 0.0, 1e-12);
  EXPECT_EQ(shape.PercentAt(160), 1.0);
  EXPECT_EQ(shape.PercentAt(1000), 1.0);
  // Up and down is longer than the 80 units along z, and the fractions grow with z.
  EXPECT_GT(shape.DistanceAt(160), 160.3);
  EXPECT_LT(shape.DistanceAt(160), 162);
  double previous = 0;
  for (double z = 5; z <= 160; z += 5) {
    EXPECT_GT(shape.PercentAt(z), previous) << z;
    previous = shape.PercentAt(z);
  }
}

}  // namespace
