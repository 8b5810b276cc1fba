/*
 * Polls a slider every frame, eases its value and turns a pin about Z in proportion to it.
 * smoothedAmount carries the eased value from one frame to the next.
 */
#include "game/widgets/directional_indicator_arc.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"
#include "platform/time/game_time.h"

void DirectionalIndicator_Arc::Update() {
  if (sr::Slider* slider = rollBar.Get()) RotateArrow(slider->Value());
}

void DirectionalIndicator_Arc::RotateArrow(float amount) {
  // Eases by the physics step length even though it runs per frame: the feel was tuned that way.
  if (smoothStep != 0.0f)
    amount =
        glm::mix(smoothedAmount, amount, std::clamp(sr::GameTime::kFixedDeltaTime * smoothStep, 0.0f, 1.0f));
  // Stored before the check below, so the easing keeps its state even without a pin.
  smoothedAmount = amount;
  sr::Slider* slider = rollBar.Get();
  sr::RectTransform* pin = pinContainer.Get();
  if (!slider || !pin) return;
  // With step at 90, a value of 25 on a slider with maximum 100 gives 22.5 degrees.
  resultRotation.z = amount / slider->maxValue * step;
  pin->GetEntity().SetLocalRotation(sr::EulerDegrees(resultRotation));
}

void DirectionalIndicator_Arc::Reflect(sr::TypeBuilder<DirectionalIndicator_Arc>& b) {
  b.Field("rollBar", &DirectionalIndicator_Arc::rollBar)
      .Field("pinContainer", &DirectionalIndicator_Arc::pinContainer)
      .Field("step", &DirectionalIndicator_Arc::step)
      .Field("smoothStep", &DirectionalIndicator_Arc::smoothStep);
}
