#pragma once
#include "game/progressbars/i_progress_bar.h"
#include "game/progressbars/progress_data.h"
#include "platform/core/signal.h"

// A bar reached only through the signals of its concrete class T: raising InitializeProgress or
// UpdateProgress reaches every enabled bar of that class, and each announces its finish on
// OnProgressFinished. The signals belong to the class and last for the whole run.
template <class T>
class SceneProgressBar : public virtual IProgressBar {
 public:
  static sr::Signal<InitialData<T>>& InitializeProgress() {
    static sr::Signal<InitialData<T>> signal;
    return signal;
  }
  static sr::Signal<UpdateData<T>>& UpdateProgress() {
    static sr::Signal<UpdateData<T>> signal;
    return signal;
  }
  static sr::Signal<OnFinishProgress<T>>& OnProgressFinished() {
    static sr::Signal<OnFinishProgress<T>> signal;
    return signal;
  }

  virtual const OnFinishProgress<T>& FinishProgress() const = 0;
  virtual void Initialize(InitialData<T> initData) = 0;
  virtual void UpdateCurrentProgress(UpdateData<T> progressData) = 0;
};
