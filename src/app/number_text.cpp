#include "app/number_text.h"

#include <charconv>
#include <cmath>

namespace sr {

bool ParseFiniteNumber(const std::string& text, double& out) {
  // from_chars reads plain decimal only: no hexadecimal ("0x10"), no leading blanks, no locale. A sign
  // of plus is still a decimal number.
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+' && last - first > 1 && first[1] != '-') ++first;
  double value = 0;
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error != std::errc() || end != last || !std::isfinite(value)) return false;
  out = value;
  return true;
}

}  // namespace sr
