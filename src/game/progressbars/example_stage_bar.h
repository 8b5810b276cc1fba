#pragma once
#include "game/progressbars/scene_stage_progress_bar.h"

// The stage bar of the stage demo; its completed points play "StageComplete".
class ExampleStageBar : public SceneStageProgressBar<ExampleStageBar> {
 public:
  static constexpr const char* kClassName = "ExampleStageBar";
  void Awake() override { AnimationHash = sr::Animator::StringToHash("StageComplete"); }
};
