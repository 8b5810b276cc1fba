/*
 * Writes a value to the slider on its own entity, with a sign chosen by toIncrease.
 */
#include "game/widgets/directional_indicator_slider.h"

#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"

void DirectionalIndicator_Slider::Awake() { slider = GetEntity().GetComponent<sr::Slider>(); }

void DirectionalIndicator_Slider::SetValue(int32_t value) {
  if (!slider) return;
  // toIncrease starts false, so 40 is written as -40 until ChangeDirection is called.
  slider->SetValue(static_cast<float>(toIncrease ? value : -value));
}

void DirectionalIndicator_Slider::Reflect(sr::TypeBuilder<DirectionalIndicator_Slider>& b) {
  b.Method("ChangeDirection", &DirectionalIndicator_Slider::ChangeDirection);
}
