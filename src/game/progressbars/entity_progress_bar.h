#pragma once
#include "game/progressbars/i_progress_bar.h"
#include "platform/core/signal.h"

// A bar that callers hold a reference to; it announces its finish on a signal of its own.
class EntityProgressBar : public virtual IProgressBar {
 public:
  virtual sr::Signal<>& OnProgressFinished() = 0;
  virtual void Initialize(float minValue, float maxValue, float currentValue) = 0;
  virtual void UpdateCurrentProgress(float currentValue) = 0;
};
