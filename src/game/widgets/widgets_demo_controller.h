#pragma once
#include "game/widgets/damage_text.h"
#include "game/widgets/directional_indicator_slider.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/slider.h"

// The widget demo's keys: Space pops a damage number, Left/Right turn the arc's slider, S flips the
// signed slider's direction and 1 to 5 set it to 20 to 100.
class WidgetsDemoController : public sr::Component {
 public:
  sr::Ref<DamageText> damageText;
  sr::Ref<sr::Slider> arcSlider;
  sr::Ref<DirectionalIndicator_Slider> signedSlider;
  float arcStep = 10.0f;

  void Update() override;

  static void Reflect(sr::TypeBuilder<WidgetsDemoController>& b);
};
