// The portable sine and cosine agree with the C library's to the last bit or one unit of it, everywhere
// the level builder calls them, including right next to multiples of pi/2.
#include "platform/core/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace {

using sr::PortableMath;

// Units in the last place between two doubles of the same sign region.
int64_t UnitsApart(double a, double b) {
  int64_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  if (x < 0) x = INT64_MIN - x;
  if (y < 0) y = INT64_MIN - y;
  return x > y ? x - y : y - x;
}

TEST(PortableMath, SineAndCosineAreWithinOneUnitInTheLastPlace) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> near(-7, 7),
      far(-PortableMath::kMaxArgument, PortableMath::kMaxArgument);
  std::uniform_int_distribution<int> quadrants(-600000, 600000);
  for (int i = 0; i < 300000; ++i) {
    // Small angles, large ones, and the multiples of pi/2 where the reduction cancels most bits.
    const double x = i % 3 == 0 ? near(random) : i % 3 == 1 ? far(random) : quadrants(random) * (M_PI / 2);
    ASSERT_LE(UnitsApart(PortableMath::Sin(x), std::sin(x)), 1) << "sin " << x;
    ASSERT_LE(UnitsApart(PortableMath::Cos(x), std::cos(x)), 1) << "cos " << x;
  }
  EXPECT_EQ(PortableMath::Sin(0.0), 0.0);
  EXPECT_EQ(PortableMath::Cos(0.0), 1.0);
  EXPECT_EQ(PortableMath::Sin(-1e-300), -1e-300);
  EXPECT_TRUE(std::isnan(PortableMath::Sin(INFINITY)));
  EXPECT_TRUE(std::isnan(PortableMath::Cos(NAN)));
}

}  // namespace
