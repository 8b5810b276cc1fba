#pragma once
#include "game/progressbars/line_progress_bar.h"
#include "game/progressbars/scene_progress_bar.h"

// The line bar reached through the signals of its concrete class T, declared as
// `class MyBar : public SceneLineProgressBar<MyBar> { static constexpr const char* kClassName = "MyBar"; };`.
// It answers them while enabled and names itself by T in the log.
template <class T>
class SceneLineProgressBar : public LineProgressBar, public SceneProgressBar<T> {
 public:
  using Bar = SceneProgressBar<T>;

  void OnEnable() override {
    Bar::InitializeProgress().Subscribe(this, &SceneLineProgressBar::Initialize);
    Bar::UpdateProgress().Subscribe(this, &SceneLineProgressBar::UpdateCurrentProgress);
  }
  void OnDisable() override {
    Bar::InitializeProgress().Unsubscribe(this, &SceneLineProgressBar::Initialize);
    Bar::UpdateProgress().Unsubscribe(this, &SceneLineProgressBar::UpdateCurrentProgress);
  }

  const OnFinishProgress<T>& FinishProgress() const final { return finishProgress_; }
  void Initialize(InitialData<T> initData) final {
    finishProgress_ = OnFinishProgress<T>{};
    Begin(initData.MinValue, initData.MaxValue, initData.CurrentValue);
  }
  void UpdateCurrentProgress(UpdateData<T> progressData) final { Deliver(progressData.CurrentValue); }

  static void Reflect(sr::TypeBuilder<T>& b) { ReflectLine(b); }

 protected:
  std::string BarName() const final { return T::kClassName; }
  std::string InitializedLine() const final { return std::string("Initialized ") + T::kClassName; }
  std::string FinishLine() const final { return std::string("Finish was triggered in ") + T::kClassName; }
  void RaiseFinished() final {
    auto& finished = Bar::OnProgressFinished();
    if (finished.HasSubscribersBeyondDefault()) finished.Raise(finishProgress_);
  }

 private:
  OnFinishProgress<T> finishProgress_;
};
