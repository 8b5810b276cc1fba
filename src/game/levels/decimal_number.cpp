/*
 * Writes doubles as text by finding the fewest digits that read back as the same value and then
 * placing the decimal point or exponent by hand. Json and Quoted share Laid and differ only in the
 * ".0" of a whole number; Round goes through text in the same way.
 */
#include "game/levels/decimal_number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sr {

namespace {

// Digits and decimal exponent of x's shortest form: x == 0.D1D2... * 10^point.
struct Digits {
  bool negative;
  std::string digits;
  int point;
};

// Needs a finite x other than zero, which Laid makes sure of. Seventeen significant digits always
// read back exactly, so the loop need not test that precision.
Digits Shortest(double x) {
  char text[40];
  int precision = 1;
  for (; precision < 17; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision - 1, x);
    if (std::strtod(text, nullptr) == x) break;
  }
  // When no shorter form matched, the buffer still holds 16 digits, so it is printed again with
  // the final precision.
  std::snprintf(text, sizeof text, "%.*e", precision - 1, x);
  Digits d{text[0] == '-', "", 0};
  const char* p = text + (d.negative ? 1 : 0);
  for (; *p != 'e'; ++p)
    if (*p != '.') d.digits += *p;
  // Moves the point in front of the first digit: 20 prints as "2e+01" and gives digits "2" with
  // point 2; 0.05 gives "5" with point -1.
  d.point = std::atoi(p + 1) + 1;
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

std::string Laid(double x, bool wholeWithPoint) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  if (x == 0) return std::string(std::signbit(x) ? "-0" : "0") + (wholeWithPoint ? ".0" : "");
  const Digits d = Shortest(x);
  std::string text = d.negative ? "-" : "";
  const int exponent = d.point - 1;
  if (exponent < -4 || exponent >= 16) {
    text += d.digits.substr(0, 1);
    if (d.digits.size() > 1) text += "." + d.digits.substr(1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return text + tail;
  }
  // For 0.05, point -1 puts one zero after "0." and then the 5.
  if (d.point <= 0) return text + "0." + std::string(static_cast<size_t>(-d.point), '0') + d.digits;
  const size_t point = static_cast<size_t>(d.point);
  if (d.digits.size() <= point)
    return text + d.digits + std::string(point - d.digits.size(), '0') + (wholeWithPoint ? ".0" : "");
  return text + d.digits.substr(0, point) + "." + d.digits.substr(point);
}

}  // namespace

double DecimalNumber::Round(double x, int digits) {
  // Holds the 309 whole digits of the largest double with its sign, the point, up to 88 decimals
  // and the terminator.
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", digits, x);
  return std::strtod(text, nullptr);
}

std::string DecimalNumber::Json(double x) { return Laid(x, true); }

std::string DecimalNumber::Quoted(double x) { return Laid(x, false); }

}  // namespace sr
