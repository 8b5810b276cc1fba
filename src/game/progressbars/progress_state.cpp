/*
 * Holds the start of a bar's run and the texts it logs. Begin stores the range and clears the
 * finish; CheckFinish in the header then tests each later value against the end that `decrease`
 * selects.
 */
#include "game/progressbars/progress_state.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

void ProgressState::Begin(float min, float max, float current) {
  finished = false;
  minValue = min;
  maxValue = max;
  currentValue = current;
  // Comes after the assignments because Progress reads them. A range of 0 to 100 starting at 100
  // gives 1, so that bar finishes at a fraction of 0 instead of 1.
  if (Progress() >= 1.0f) decrease = true;
}

std::string ProgressState::InitializationLine(const std::string& who, VisualBehaviour visual,
                                              FillDirection fill) const {
  return who + " with Values (click for full details)" + "\n MinValue = " + FormatProgressValue(minValue) +
         ", MaxValue = " + FormatProgressValue(maxValue) +
         ", CurrentValue = " + FormatProgressValue(currentValue) + "." +
         "\n Is this progress decreasing?=" + (decrease ? "True" : "False") + "." +
         "\n Visual behaviour == " + sr::EnumName(visual) + "\n Fill direction == " + sr::EnumName(fill);
}

// Reports without stopping anything: CheckFinish goes on to test the end with the same range.
void ProgressState::ReportInvertedRange(const std::string& barName) const {
  sr::Log::Error("Progress bar " + barName + ": MinValue " + FormatProgressValue(minValue) +
                 " is greater than MaxValue " + FormatProgressValue(maxValue));
}

std::string FormatProgressValue(float value) {
  char buffer[32];
#ifdef __EMSCRIPTEN__
  // The web build's libc++ has no floating-point to_chars: the fewest digits that read back the same.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) break;
  }
  return buffer;
#else
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  // to_chars writes no terminator, so the returned pointer marks where the text ends.
  return std::string(buffer, result.ptr);
#endif
}
