#pragma once
#include <cstdint>

#include "game/progressbars/example_stage_bar.h"
#include "platform/routines/routine.h"
#include "platform/scene/component.h"

// Drives the stage demo's bars: D goes a stage forward, A a stage back; a win starts a new random run.
class StageController : public sr::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  int32_t CurrentStage() const { return currentStage; }
  int32_t StageToWin() const { return stageToWin; }

  static void Reflect(sr::TypeBuilder<StageController>& b);

 private:
  void OnFinish(OnFinishProgress<ExampleStageBar> finish);
  sr::Routine Win();

  int32_t currentStage = 0;
  int32_t stageToWin = 10;
};
