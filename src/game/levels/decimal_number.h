#pragma once
#include <string>

namespace sr {

// Numbers as the level files write them, through the C library's exact decimal conversions (correctly
// rounded in glibc and in the browser's libc alike), so that the same double gives the same text on every
// platform.
class DecimalNumber {
 public:
  // x rounded to `digits` decimals: the double nearest to the decimal nearest to x (ties to even).
  static double Round(double x, int digits);
  // The shortest digits that read back as x, laid out as a JSON number of a double: "0.5", "20.0",
  // "1e-05", "-0.0" (fixed from 1e-4 up to 1e16, with a decimal point).
  static std::string Json(double x);
  // The same without the ".0" of a whole number, for a value quoted in a message: "-50", "0.1", "1e+308".
  static std::string Quoted(double x);
};

}  // namespace sr
