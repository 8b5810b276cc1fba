#pragma once

namespace sr {

// Sine and cosine made of additions, multiplications and divisions alone, so that they give the same
// bits on every platform (the C library's differ in the last bit between glibc and the browser's). Data
// the game writes and compares byte for byte, such as level scenes, is computed with these.
class PortableMath {
 public:
  // Within one unit in the last place of the true value for |x| up to kMaxArgument; beyond it they
  // lose precision (but stay the same everywhere).
  static double Sin(double x);
  static double Cos(double x);

  static constexpr double kMaxArgument = 1.0e6;
};

}  // namespace sr
