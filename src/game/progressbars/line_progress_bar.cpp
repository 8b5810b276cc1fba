/*
 * Drives one filled image from a value in a range. Begin resets the state and draws at once;
 * Deliver then takes each new value and, by smoothing type, applies it directly, eases just the
 * fill, or eases the value and lets the fill follow. The coroutines work on the same state and
 * image as the direct path, so Begin stops them before it writes.
 */
#include "game/progressbars/line_progress_bar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/scene/engine.h"

namespace {
// Lands exactly on the target once it is within maxDelta, so callers can stop on an equality test:
// 0.9 toward 1 with a delta of 0.25 gives 1, not 1.15.
float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
}  // namespace

float LineProgressBar::CurrentVisualProgress() const {
  if (visualBehaviour == VisualBehaviour::SameAsActual) return CurrentProgress();
  return (state_.maxValue - state_.currentValue - state_.minValue) / (state_.maxValue - state_.minValue);
}

void LineProgressBar::InitializeVisual() {
  sr::Image* image = progressBarImage.Get();
  if (!image) return;
  image->type = sr::ImageType::Filled;
  image->fillMethod = sr::FillMethod::Horizontal;
  image->fillOrigin = fillDirection == FillDirection::Original ? sr::FillOrigin::Left : sr::FillOrigin::Right;
}

void LineProgressBar::UpdateVisual() {
  if (sr::Image* image = progressBarImage.Get()) image->SetFillAmount(CurrentVisualProgress());
}

void LineProgressBar::CheckProgress() {
  state_.CheckFinish(BarName(), FinishLine(), "== 0", "== 1", [this] { RaiseFinished(); });
}

void LineProgressBar::Begin(float minValue, float maxValue, float currentValue) {
  // A fresh start: easing toward a target of the previous run would drag the new value away.
  StopSmoothing();
  state_.Begin(minValue, maxValue, currentValue);
  InitializeVisual();
  sr::Log::Info(state_.InitializationLine(InitializedLine(), visualBehaviour, fillDirection));
  UpdateVisual();
}

void LineProgressBar::Deliver(float currentValue) {
  switch (smoothType) {
    case SmoothType::None:
      state_.currentValue = currentValue;
      // The finish is announced before the redraw, so its handlers run while the image still shows
      // the old fill.
      CheckProgress();
      UpdateVisual();
      break;
    case SmoothType::VisuallyOnly:
      state_.currentValue = currentValue;
      CheckProgress();
      StopCoroutine(visualRoutine_);
      visualRoutine_ = StartCoroutine(SmoothUpdateUI());
      break;
    case SmoothType::ActuallyAndVisually:
      StopCoroutine(valueRoutine_);
      // The value moves inside the routine, not here, so the finish waits until the eased value
      // gets there.
      valueRoutine_ = StartCoroutine(SmoothUpdateCurrentProgress(currentValue));
      break;
  }
}

void LineProgressBar::StopSmoothing() {
  StopCoroutine(valueRoutine_);
  StopCoroutine(visualRoutine_);
  valueRoutine_ = {};
  visualRoutine_ = {};
}

float LineProgressBar::SmoothStep(double startTime) const {
  // A duration of zero or less has nothing to ease over: the move lands at once.
  if (!(smoothDuration > 0.0f)) return std::numeric_limits<float>::infinity();
  // With a duration of 2, the cap is 0.25 half a second after the start. It applies to each step,
  // and a routine's first step has a cap of 0.
  return static_cast<float>((GetEngine().Time().time - startTime) / smoothDuration);
}

sr::Routine LineProgressBar::SmoothUpdateCurrentProgress(float target) {
  const double startTime = GetEngine().Time().time;
  while (state_.currentValue != target) {
    state_.currentValue = MoveTowards(state_.currentValue, target, SmoothStep(startTime));
    CheckProgress();
    UpdateVisual();
    co_await waitForFixedFrame;
  }
}

sr::Routine LineProgressBar::SmoothUpdateUI() {
  const double startTime = GetEngine().Time().time;
  for (;;) {
    sr::Image* image = progressBarImage.Get();
    // The image cannot show a fill outside 0..1, so that is the furthest the fill is eased to.
    float target = std::clamp(CurrentVisualProgress(), 0.0f, 1.0f);
    // An empty range with the value on it gives 0/0, and NaN equals nothing, so without this test
    // the loop would never end.
    if (!image || std::isnan(target) || image->FillAmount() == target) co_return;
    image->SetFillAmount(MoveTowards(image->FillAmount(), target, SmoothStep(startTime)));
    co_await waitForFixedFrame;
  }
}
