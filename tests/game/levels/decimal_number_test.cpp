// Numbers as the level files write them: the shortest digits that read back, in the layout of a JSON double.
#include "game/levels/decimal_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using sr::DecimalNumber;

TEST(DecimalNumber, WritesTheShortestDigitsThatReadBack) {
  const struct {
    double value;
    const char* json;
    const char* quoted;
  } cases[] = {
      {0.0, "0.0", "0"},
      {-0.0, "-0.0", "-0"},
      {20.0, "20.0", "20"},
      {-4.0, "-4.0", "-4"},
      {0.1 + 0.2, "0.30000000000000004", "0.30000000000000004"},
      {24.4, "24.4", "24.4"},
      {-0.572, "-0.572", "-0.572"},
      {0.0001, "0.0001", "0.0001"},  // fixed down to 1e-4
      {0.00001, "1e-05", "1e-05"},
      {1.5e-7, "1.5e-07", "1.5e-07"},
      {1e15, "1000000000000000.0", "1000000000000000"},
      {9999999999999998.0, "9999999999999998.0", "9999999999999998"},  // fixed below 1e16
      {1e16, "1e+16", "1e+16"},
      {1.25e300, "1.25e+300", "1.25e+300"},
      {5e-324, "5e-324", "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308", "1.7976931348623157e+308"},
      {std::nan(""), "NaN", "NaN"},
      {-INFINITY, "-Infinity", "-Infinity"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecimalNumber::Json(c.value), c.json);
    EXPECT_EQ(DecimalNumber::Quoted(c.value), c.quoted);
  }
}

TEST(DecimalNumber, RoundsTheExactValueHalfToEven) {
  const struct {
    double value;
    int digits;
    double rounded;
  } cases[] = {
      {2.675, 2, 2.67},                           // 2.675 is stored as 2.67499999...
      {0.125, 2, 0.12},                           // an exact tie goes to the even digit
      {0.375, 2, 0.38},      {-0.0004, 3, -0.0},  // keeps its sign
      {1.23456, 5, 1.23456}, {159.99999999, 2, 160.0}, {7.0, 1, 7.0},
  };
  for (const auto& c : cases) {
    const double rounded = DecimalNumber::Round(c.value, c.digits);
    EXPECT_EQ(rounded, c.rounded) << c.value << " to " << c.digits;
    EXPECT_EQ(std::signbit(rounded), std::signbit(c.rounded)) << c.value;
  }
}

}  // namespace
