/*
 * Plays the stage demo: keys move the current stage, which goes to the stage bars through the
 * class-wide signals of ExampleStageBar. When a bar reaches its end, its finish signal comes back
 * to OnFinish, which starts a coroutine that picks a new stage count and initialises the bars
 * again.
 */
#include "game/progressbars/stage_controller.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

void StageController::OnEnable() {
  ExampleStageBar::OnProgressFinished().Subscribe(this, &StageController::OnFinish);
}

void StageController::OnDisable() {
  ExampleStageBar::OnProgressFinished().Unsubscribe(this, &StageController::OnFinish);
}

void StageController::Start() {
  ExampleStageBar::InitializeProgress().Raise(
      {0.0f, static_cast<float>(stageToWin), static_cast<float>(currentStage)});
}

void StageController::Update() {
  const auto& input = GetEngine().GetInput();
  if (input.GetKeyDown(sr::Key::D)) {
    ++currentStage;
    // At stage 4 of 5 this raises 5, a fraction of 1, and a rising bar finishes.
    ExampleStageBar::UpdateProgress().Raise({static_cast<float>(currentStage)});
  }
  if (input.GetKeyDown(sr::Key::A)) {
    --currentStage;
    ExampleStageBar::UpdateProgress().Raise({static_cast<float>(currentStage)});
  }
  // Clamped after raising, so the bars may see one stage beyond either end.
  currentStage = std::clamp(currentStage, 0, stageToWin);
}

void StageController::OnFinish(OnFinishProgress<ExampleStageBar>) { StartCoroutine(Win()); }

sr::Routine StageController::Win() {
  sr::Log::Info("<color=green> Win! </color>");
  // Keys still count during this pause, but a finished bar announces nothing more until it is
  // initialised again.
  co_await sr::WaitSeconds(0.5);
  sr::Log::Info("Random reinitialization stagebar");
  currentStage = 0;
  stageToWin = GetEngine().Rng().Range(2, 10);
  ExampleStageBar::InitializeProgress().Raise(
      {0.0f, static_cast<float>(stageToWin), static_cast<float>(currentStage)});
}

void StageController::Reflect(sr::TypeBuilder<StageController>& b) {
  // Each stage is a point entity on the bar, so the count is bounded.
  b.Field("currentStage", &StageController::currentStage)
      .Field("stageToWin", &StageController::stageToWin,
             [](const int32_t& stages, const sr::FieldContext& ctx) {
               // The lower limit of 0 also keeps the clamp in Update valid, as its upper bound may
               // not be below 0.
               sr::RequireWithin(stages, 0, sr::load_limits::kMaxStages, ctx);
             });
}
