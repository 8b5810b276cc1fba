/*
 * Turns times and star counts into the short strings the screens show.
 */
#include "game/records/record_text.h"

#include <algorithm>
#include <cstdio>

namespace record_text {

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

std::string Stars(int lit) {
  // Any count still gives three stars: 5 lights all of them.
  lit = std::clamp(lit, 0, 3);
  std::string text;
  for (int i = 0; i < 3; ++i) text += i < lit ? "\u2605" : "\u2606";
  return text;
}

}  // namespace record_text
