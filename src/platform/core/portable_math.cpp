#include "platform/core/portable_math.h"

#include <cmath>
#include <limits>

namespace sr {

namespace {

// The classic minimax polynomials for sine and cosine on [-pi/4, pi/4].
constexpr double kS1 = -1.66666666666666324348e-01, kS2 = 8.33333333332248946124e-03,
                 kS3 = -1.98412698298579493134e-04, kS4 = 2.75573137070700676789e-06,
                 kS5 = -2.50507602534068634195e-08, kS6 = 1.58969099521155010221e-10;
constexpr double kC1 = 4.16666666666666019037e-02, kC2 = -1.38888888888741095749e-03,
                 kC3 = 2.48015872894767294178e-05, kC4 = -2.75573143513906633035e-07,
                 kC5 = 2.08757232129817482790e-09, kC6 = -1.13596475577881948265e-11;

// pi/2 in three pieces of 33 bits, each with the rest of pi/2 beyond it: a multiple of a piece by a
// quadrant count under 2^20 is exact, so the reduction loses nothing where x lies close to a multiple.
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
constexpr double kPiOver2Part1 = 1.57079632673412561417e+00, kPiOver2Rest1 = 6.07710050650619224932e-11;
constexpr double kPiOver2Part2 = 6.07710050630396597660e-11, kPiOver2Rest2 = 2.02226624879595063154e-21;
constexpr double kPiOver2Part3 = 2.02226624871116645580e-21, kPiOver2Rest3 = 8.47842766036889956997e-32;
constexpr double kPiOver4 = 7.85398163397448278999e-01;

// sin(x + tail) and cos(x + tail) for |x| <= pi/4, tail being far below x's last bit.
double SinKernel(double x, double tail) {
  const double z = x * x, w = z * z;
  const double r = kS2 + z * (kS3 + z * kS4) + z * w * (kS5 + z * kS6);
  const double v = z * x;
  return x - ((z * (0.5 * tail - v * r) - tail) - v * kS1);
}

double CosKernel(double x, double tail) {
  const double z = x * x, w = z * z;
  const double r = z * (kC1 + z * (kC2 + z * kC3)) + w * w * (kC4 + z * (kC5 + z * kC6));
  const double half = 0.5 * z;
  const double one = 1.0 - half;
  return one + (((1.0 - one) - half) + (z * r - x * tail));
}

// x as quadrant * pi/2 + (head + tail), |head + tail| <= pi/4.
struct Reduced {
  int quadrant;  // 0 to 3
  double head, tail;
};

Reduced Reduce(double x) {
  if (std::abs(x) <= kPiOver4) return {0, x, 0.0};
  const double n = std::round(x * kTwoOverPi);
  double r = x - n * kPiOver2Part1;
  double w = n * kPiOver2Rest1;
  double head = r - w;
  // Where x lies close to a multiple of pi/2 the first piece cancels most bits: take the next ones.
  const int exponent = std::ilogb(x);
  const auto refine = [&](double part, double rest) {
    const double t = r;
    w = n * part;
    r = t - w;
    w = n * rest - ((t - r) - w);
    head = r - w;
  };
  if (exponent - std::ilogb(head) > 16) {
    refine(kPiOver2Part2, kPiOver2Rest2);
    if (exponent - std::ilogb(head) > 49) refine(kPiOver2Part3, kPiOver2Rest3);
  }
  const long long quadrant = static_cast<long long>(n) % 4;
  return {static_cast<int>(quadrant < 0 ? quadrant + 4 : quadrant), head, (r - head) - w};
}

}  // namespace

double PortableMath::Sin(double x) {
  if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
  const Reduced a = Reduce(x);
  switch (a.quadrant) {
    case 0:
      return SinKernel(a.head, a.tail);
    case 1:
      return CosKernel(a.head, a.tail);
    case 2:
      return -SinKernel(a.head, a.tail);
    default:
      return -CosKernel(a.head, a.tail);
  }
}

double PortableMath::Cos(double x) {
  if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
  const Reduced a = Reduce(x);
  switch (a.quadrant) {
    case 0:
      return CosKernel(a.head, a.tail);
    case 1:
      return -SinKernel(a.head, a.tail);
    case 2:
      return -CosKernel(a.head, a.tail);
    default:
      return SinKernel(a.head, a.tail);
  }
}

}  // namespace sr
