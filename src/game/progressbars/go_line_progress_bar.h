/*
 * Joins the shared line bar behaviour to the interface for bars held by reference: calls go down
 * to Begin and Deliver, and the finish comes back through a signal owned by this one bar.
 * Initialize has to come before the first update, since the default range of 0 to 0 gives no
 * usable fraction.
 */
#pragma once
#include "game/progressbars/entity_progress_bar.h"
#include "game/progressbars/line_progress_bar.h"
#include "platform/scene/entity.h"

// The line bar that callers hold a reference to; it names itself by its entity in the log.
class GOLineProgressBar : public LineProgressBar, public EntityProgressBar {
 public:
  sr::Signal<>& OnProgressFinished() final { return onProgressFinished_; }
  void Initialize(float minValue, float maxValue, float currentValue) final {
    Begin(minValue, maxValue, currentValue);
  }
  void UpdateCurrentProgress(float currentValue) final { Deliver(currentValue); }

  static void Reflect(sr::TypeBuilder<GOLineProgressBar>& b);

 protected:
  std::string BarName() const final { return GetEntity().Name(); }
  std::string InitializedLine() const final { return "Initialized on Entity " + GetEntity().Name(); }
  std::string FinishLine() const final { return "Finish was triggered on Entity " + GetEntity().Name(); }
  // CheckFinish calls this before it sets its flag, so subscribers still read Finished() as false.
  void RaiseFinished() final {
    if (onProgressFinished_.HasSubscribersBeyondDefault()) onProgressFinished_.Raise();
  }

 private:
  sr::Signal<> onProgressFinished_;
};
