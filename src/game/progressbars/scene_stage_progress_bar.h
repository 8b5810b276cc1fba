#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "game/progressbars/progress_state.h"
#include "game/progressbars/scene_progress_bar.h"
#include "platform/animation/animator.h"
#include "platform/core/assert.h"
#include "platform/scene/component.h"
#include "platform/scene/engine.h"
#include "platform/scene/reflection.h"
#include "platform/ui/image.h"

// A scene bar that shows its progress as a row of stage points, one image per stage, made from a
// template under a container whose layout places them. The current, completed and next points show
// their own sprites; a point that becomes complete can play its animator's completion state.
// Declared as `class MyStages : public SceneStageProgressBar<MyStages> { kClassName ... };`.
template <class T>
class SceneStageProgressBar : public sr::Component, public SceneProgressBar<T> {
 public:
  using Bar = SceneProgressBar<T>;

  // A bar that is disabled when a message is raised misses it, as nothing is replayed here on
  // enabling.
  void OnEnable() override {
    Bar::InitializeProgress().Subscribe(this, &SceneStageProgressBar::Initialize);
    Bar::UpdateProgress().Subscribe(this, &SceneStageProgressBar::UpdateCurrentProgress);
  }
  // The signals are static and outlast the bar, so the subscriptions must be dropped before it
  // goes away.
  void OnDisable() override {
    Bar::InitializeProgress().Unsubscribe(this, &SceneStageProgressBar::Initialize);
    Bar::UpdateProgress().Unsubscribe(this, &SceneStageProgressBar::UpdateCurrentProgress);
  }

  bool Finished() const final { return state_.finished; }
  float MinValue() const final { return state_.minValue; }
  float MaxValue() const final { return state_.maxValue; }
  float CurrentValue() const final { return state_.currentValue; }
  VisualBehaviour GetVisualBehaviour() const final { return visualBehaviour; }
  FillDirection GetFillDirection() const final { return fillDirection; }
  // Stage bars never ease: nothing asks them how (the optimised build answers that they do not).
  SmoothType GetSmoothType() const final {
    SR_ASSERT(false, "Stage progress bars not implements smoothing.");
    return SmoothType::None;
  }
  float SmoothDuration() const final {
    SR_ASSERT(false, "Stage progress bars not implements  smoothing.");
    return 0.0f;
  }
  bool Decrease() const final { return state_.decrease; }
  const OnFinishProgress<T>& FinishProgress() const final { return finishProgress_; }

  float CurrentProgress() const final { return state_.Progress(); }

  // Points show the start layout (point 0 current) until the first update, whatever the value.
  void Initialize(InitialData<T> initData) final {
    finishProgress_ = OnFinishProgress<T>{};
    state_.Begin(initData.MinValue, initData.MaxValue, initData.CurrentValue);
    sr::Log::Info(state_.InitializationLine(std::string("Initialized ") + T::kClassName, visualBehaviour,
                                            fillDirection));
    InitializeVisual();
  }

  // Stage bars never ease: the points change at once.
  void UpdateCurrentProgress(UpdateData<T> progressData) final {
    // Stored first because both calls below read it. The finish is checked before the repaint, so
    // its subscribers run while the points still show the previous stage.
    state_.currentValue = progressData.CurrentValue;
    CheckProgress();
    UpdateVisual();
  }

  void InitializeVisual() final {
    for (auto& point : stagePoints)
      if (sr::Image* image = point.Get()) GetEngine().Destroy(&image->GetEntity());
    // Cleared before the early return below, so a bar with no template or container ends up with
    // zero points and UpdateVisual's range checks reject every index.
    stagePoints.clear();
    // The stage count is MaxValue; anything below one stage builds no points.
    const int count = std::max(0, static_cast<int>(state_.maxValue));
    sr::Entity* panel = stagePointsParentPanel.Get();
    if (!stagePointImageTemplate || !panel) {
      if (count > 0) sr::Log::Error(std::string(T::kClassName) + " has no stage point template or container");
      return;
    }
    for (int i = 0; i < count; ++i) {
      sr::Entity& point = GetEngine().Instantiate(*stagePointImageTemplate.asset, panel);
      sr::Image* image = point.GetComponent<sr::Image>();
      // Added even when the instance has no image, so that positions in the vector keep matching
      // stage numbers; the users of an entry test it for null.
      stagePoints.emplace_back(image);
      if (!image) continue;
      image->preserveAspect = true;
      image->sprite = nextStageSprite;
    }
    // Reversing the vector leaves the entities where they are: with three points, stage 0 becomes
    // the one created last. It has to happen before point 0 is marked as current.
    if (fillDirection == FillDirection::Reverted) std::reverse(stagePoints.begin(), stagePoints.end());
    if (!stagePoints.empty()) SetStagePointSprite(0, currentStageSprite);
  }

  float CurrentVisualValue() const {
    if (visualBehaviour == VisualBehaviour::SameAsActual) return state_.currentValue;
    return state_.maxValue - (state_.currentValue - 1.0f);
  }

  // Only the points around the visual value change; points further away keep their sprites.
  void UpdateVisual() final {
    // The cast drops the fraction, so 2.7 still counts as stage 2. With five points and k = 2,
    // point 3 shows next, point 1 complete and point 2 current; at k = 5 point 4 is complete and
    // no point is made current.
    const int k = static_cast<int>(CurrentVisualValue());
    const int n = static_cast<int>(stagePoints.size());
    // The lower bound is 1, not 0, so that a value of -1 does not turn point 0 into a next point;
    // it stays current.
    if (IndexIsNotOutOfRange(k + 1, 1, n)) SetStagePointSprite(k + 1, nextStageSprite);
    if (IndexIsNotOutOfRange(k - 1, 0, n)) {
      SetStagePointSprite(k - 1, completeStageSprite);
      // Runs on each update that leaves this point just behind the value, so stepping back from
      // stage 3 to 2 plays point 1 again.
      if (Animate) AnimateStagePoint(k - 1);
    }
    if (IndexIsNotOutOfRange(k, 0, n)) SetStagePointSprite(k, currentStageSprite);
  }

  void CheckProgress() final {
    const std::string name = T::kClassName;
    // The helper raises at most once per run, and Initialize arms it again by clearing the
    // finished flag.
    state_.CheckFinish(name, "Finish was triggered in " + name, "<= 0", ">= 1", [this] {
      auto& finished = Bar::OnProgressFinished();
      if (finished.HasSubscribersBeyondDefault()) finished.Raise(finishProgress_);
    });
  }

  // The points in stage order (index 0 is the first stage).
  const std::vector<sr::Ref<sr::Image>>& StagePoints() const { return stagePoints; }

  static void Reflect(sr::TypeBuilder<T>& b) {
    b.Field("nextStageSprite", &SceneStageProgressBar::nextStageSprite)
        .Field("currentStageSprite", &SceneStageProgressBar::currentStageSprite)
        .Field("completeStageSprite", &SceneStageProgressBar::completeStageSprite)
        .Field("stagePointImageTemplate", &SceneStageProgressBar::stagePointImageTemplate)
        .Field("stagePointsParentPanel", &SceneStageProgressBar::stagePointsParentPanel)
        .Field("Animate", &SceneStageProgressBar::Animate)
        .Field("visualBehaviour", &SceneStageProgressBar::visualBehaviour)
        .Field("fillDirection", &SceneStageProgressBar::fillDirection);
  }

 protected:
  // Hashed name of the animator state a completed point plays; 0 means none.
  int AnimationHash = 0;

 private:
  static bool IndexIsNotOutOfRange(int index, int min, int max) { return min <= index && index < max; }

  // Does no bounds check of its own: callers must pass an index inside stagePoints.
  void SetStagePointSprite(int pointIndex, const std::string& sprite) {
    if (sr::Image* image = stagePoints[static_cast<size_t>(pointIndex)].Get()) image->sprite = sprite;
  }

  void AnimateStagePoint(int completeStageIndex) {
    sr::Image* image = stagePoints[static_cast<size_t>(completeStageIndex)].Get();
    sr::Animator* animator = image ? image->GetEntity().GetComponent<sr::Animator>() : nullptr;
    // The hash stays 0 unless the derived class sets it, as ExampleStageBar does in Awake. Either
    // gap costs just the animation, since the sprite has already changed.
    if (AnimationHash == 0 || !animator) {
      sr::Log::Warning(
          "If you want to animate stage point set 'AnimationHash' in stage bar script and add an Animator "
          "component "
          "to stage point template with necessary animation.");
      return;
    }
    animator->CrossFadeInFixedTime(AnimationHash, 0.0f, 0, 0.0f);
  }

  std::string nextStageSprite;
  std::string currentStageSprite;
  std::string completeStageSprite;
  sr::PrefabRef stagePointImageTemplate;
  sr::Ref<sr::Entity> stagePointsParentPanel;
  bool Animate = false;
  // Run-time list, rebuilt by InitializeVisual and left out of Reflect.
  std::vector<sr::Ref<sr::Image>> stagePoints;
  VisualBehaviour visualBehaviour = VisualBehaviour::SameAsActual;
  FillDirection fillDirection = FillDirection::Original;

  ProgressState state_;
  OnFinishProgress<T> finishProgress_;
};
