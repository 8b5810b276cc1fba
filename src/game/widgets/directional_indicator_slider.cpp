#include "game/widgets/directional_indicator_slider.h"

#include "scene/entity.h"

SR_REGISTER_COMPONENT(DirectionalIndicator_Slider)

void DirectionalIndicator_Slider::Awake() { slider = GetEntity().GetComponent<sr::Slider>(); }

void DirectionalIndicator_Slider::SetValue(int32_t value) {
  if (!slider) return;
  slider->SetValue(static_cast<float>(toIncrease ? value : -value));
}
