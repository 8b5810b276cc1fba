/*
 * std::stod parses a prefix, so comparing its used count with the text's size rejects "1.5x".
 */
#include "app/number_text.h"

#include <cmath>

namespace sr {

bool ParseFiniteNumber(const std::string& text, double& out) {
  try {
    size_t used = 0;
    out = std::stod(text, &used);
    return used == text.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

}  // namespace sr
