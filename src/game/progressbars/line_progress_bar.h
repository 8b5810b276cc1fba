#pragma once
#include <string>

#include "game/progressbars/i_progress_bar.h"
#include "game/progressbars/progress_state.h"
#include "platform/routines/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/image.h"

// What the entity and scene line bars share: one image filled horizontally, optionally eased.
class LineProgressBar : public sr::Component, public virtual IProgressBar {
 public:
  bool Finished() const final { return state_.finished; }
  float MinValue() const final { return state_.minValue; }
  float MaxValue() const final { return state_.maxValue; }
  float CurrentValue() const final { return state_.currentValue; }
  VisualBehaviour GetVisualBehaviour() const final { return visualBehaviour; }
  FillDirection GetFillDirection() const final { return fillDirection; }
  SmoothType GetSmoothType() const final { return smoothType; }
  float SmoothDuration() const final { return smoothDuration; }
  bool Decrease() const final { return state_.decrease; }

  float CurrentProgress() const final { return state_.Progress(); }
  void InitializeVisual() final;
  void UpdateVisual() final;
  void CheckProgress() final;
  // The fill fraction the value calls for.
  float CurrentVisualProgress() const;

 protected:
  // Initialize: range and value, rising or falling, image set up and drawn at once, one log line.
  void Begin(float minValue, float maxValue, float currentValue);
  // UpdateCurrentProgress, by the smoothing type.
  void Deliver(float currentValue);

  // How the bar names itself in its log lines, and how it announces its finish.
  virtual std::string BarName() const = 0;
  virtual std::string InitializedLine() const = 0;
  virtual std::string FinishLine() const = 0;
  virtual void RaiseFinished() = 0;

  template <class B>
  static void ReflectLine(sr::TypeBuilder<B>& b) {
    b.Field("progressBarImage", &LineProgressBar::progressBarImage)
        .Field("visualBehaviour", &LineProgressBar::visualBehaviour)
        .Field("fillDirection", &LineProgressBar::fillDirection)
        .Field("smoothType", &LineProgressBar::smoothType)
        .Field("smoothDuration", &LineProgressBar::smoothDuration);
  }

 private:
  sr::Routine SmoothUpdateCurrentProgress(float target);
  sr::Routine SmoothUpdateUI();
  // The largest move allowed now: it grows with the time since `startTime`.
  float SmoothStep(double startTime) const;
  void StopSmoothing();

  sr::Ref<sr::Image> progressBarImage;
  VisualBehaviour visualBehaviour = VisualBehaviour::SameAsActual;
  FillDirection fillDirection = FillDirection::Original;
  SmoothType smoothType = SmoothType::None;
  float smoothDuration = 1.0f;

  ProgressState state_;
  // One routine of each kind at a time: a newer update takes over from the older one.
  sr::RoutineHandle valueRoutine_;
  sr::RoutineHandle visualRoutine_;
  const sr::NextPhysicsStep waitForFixedFrame{};
};
