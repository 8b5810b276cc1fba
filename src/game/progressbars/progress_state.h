#pragma once
#include <string>

#include "game/progressbars/progress_enums.h"
#include "platform/log/log.h"

// The range, value and finish state every bar keeps, with the arithmetic and log lines they share.
struct ProgressState {
  float minValue = 0.0f;
  float maxValue = 0.0f;
  float currentValue = 0.0f;
  bool finished = false;
  // A bar that starts full is a falling bar, and stays one through later initialisations.
  bool decrease = false;

  void Begin(float min, float max, float current);
  float Progress() const { return (currentValue - minValue) / (maxValue - minValue); }
  bool EndReached() const { return decrease ? Progress() <= 0.0f : Progress() >= 1.0f; }

  // "<who> with Values (click for full details)" and the four detail parts.
  std::string InitializationLine(const std::string& who, VisualBehaviour visual, FillDirection fill) const;

  // Announces the finish once: logs "<finishLine> with CurrentProgress() <atEmpty or atFull>", calls raise,
  // then marks the bar finished.
  template <class Raise>
  void CheckFinish(const std::string& barName, const std::string& finishLine, const char* atEmpty,
                   const char* atFull, Raise&& raise) {
    if (finished) return;
    if (minValue > maxValue) ReportInvertedRange(barName);
    if (!EndReached()) return;
    sr::Log::Info(finishLine + " with CurrentProgress() " + (decrease ? atEmpty : atFull));
    raise();
    finished = true;
  }

 private:
  void ReportInvertedRange(const std::string& barName) const;
};

// Floats in their shortest round-trip form ("100", "0.65").
std::string FormatProgressValue(float value);
