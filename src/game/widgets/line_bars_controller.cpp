/*
 * Drives a set of bars from one shared value. Start hooks up a log message for each bar and calls
 * Restart, which gives the bars their range and first value; after that the Up and Down keys
 * change the value and Deliver sends it to them.
 */
#include "game/widgets/line_bars_controller.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

void LineBarsController::Start() {
  for (auto& ref : bars)
    if (GOLineProgressBar* bar = ref.Get()) {
      // Copied into the lambda, so the message does not need the bar's entity when the signal is
      // raised.
      std::string name = bar->GetEntity().Name();
      bar->OnProgressFinished().Subscribe([name] { sr::Log::Info("Bar " + name + " reached its end"); },
                                          nullptr, this);
    }
  Restart();
}

void LineBarsController::Update() {
  const auto& input = GetEngine().GetInput();
  if (input.GetKeyDown(sr::Key::R)) Restart();
  if (input.GetKeyDown(sr::Key::Up)) {
    // Clamped to the range: with step 10 and maximum 100, 95 becomes 100, not 105.
    value_ = std::min(value_ + step, maxValue);
    Deliver();
  }
  if (input.GetKeyDown(sr::Key::Down)) {
    value_ = std::max(value_ - step, minValue);
    Deliver();
  }
}

void LineBarsController::Restart() {
  value_ = startValue;
  for (auto& ref : bars)
    if (GOLineProgressBar* bar = ref.Get()) bar->Initialize(minValue, maxValue, value_);
}

void LineBarsController::Deliver() {
  for (auto& ref : bars)
    if (GOLineProgressBar* bar = ref.Get()) bar->UpdateCurrentProgress(value_);
}

void LineBarsController::Reflect(sr::TypeBuilder<LineBarsController>& b) {
  b.Field("bars", &LineBarsController::bars)
      .Field("minValue", &LineBarsController::minValue)
      .Field("maxValue", &LineBarsController::maxValue)
      .Field("startValue", &LineBarsController::startValue)
      .Field("step", &LineBarsController::step);
}
