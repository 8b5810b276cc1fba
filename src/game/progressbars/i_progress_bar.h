#pragma once
#include "game/progressbars/progress_enums.h"

// What every progress bar answers. The enum-typed properties carry a Get prefix so that they do not hide
// their types inside the bar classes.
class IProgressBar {
 public:
  virtual ~IProgressBar() = default;

  virtual bool Finished() const = 0;
  virtual float MinValue() const = 0;
  virtual float MaxValue() const = 0;
  virtual float CurrentValue() const = 0;
  virtual VisualBehaviour GetVisualBehaviour() const = 0;
  virtual FillDirection GetFillDirection() const = 0;
  virtual SmoothType GetSmoothType() const = 0;
  virtual float SmoothDuration() const = 0;
  virtual bool Decrease() const = 0;

  virtual float CurrentProgress() const = 0;
  virtual void InitializeVisual() = 0;
  virtual void UpdateVisual() = 0;
  virtual void CheckProgress() = 0;
};
