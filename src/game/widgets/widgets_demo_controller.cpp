/*
 * Polls the keyboard every Update and forwards presses to three referenced widgets. A reference
 * that resolves to null only disables its own keys, and the controller keeps no state of its own
 * between frames.
 */
#include "game/widgets/widgets_demo_controller.h"

#include <string>

#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

void WidgetsDemoController::Update() {
  const auto& input = GetEngine().GetInput();
  auto& rng = GetEngine().Rng();
  if (input.GetKeyDown(sr::Key::Space))
    if (DamageText* text = damageText.Get()) {
      int damage = rng.Range(5, 100);
      // The comparison is strict: a roll of 80 stays white, 81 turns red.
      bool critical = damage > 80;
      text->SetUpDamageText(std::to_string(damage),
                            critical ? glm::vec4(1, 0.2f, 0.2f, 1) : glm::vec4(1, 1, 1, 1));
    }
  if (sr::Slider* slider = arcSlider.Get()) {
    if (input.GetKeyDown(sr::Key::Left)) slider->SetValue(slider->Value() - arcStep);
    if (input.GetKeyDown(sr::Key::Right)) slider->SetValue(slider->Value() + arcStep);
  }
  if (DirectionalIndicator_Slider* indicator = signedSlider.Get()) {
    if (input.GetKeyDown(sr::Key::S)) indicator->ChangeDirection();
    const sr::Key numbers[] = {sr::Key::Num1, sr::Key::Num2, sr::Key::Num3, sr::Key::Num4, sr::Key::Num5};
    // Index 0 is Num1 and gives (0 + 1) * 20 = 20; index 4 gives 100. If several are pressed in
    // one frame, the highest wins.
    for (int i = 0; i < 5; ++i)
      if (input.GetKeyDown(numbers[i])) indicator->SetValue((i + 1) * 20);
  }
}

void WidgetsDemoController::Reflect(sr::TypeBuilder<WidgetsDemoController>& b) {
  b.Field("damageText", &WidgetsDemoController::damageText)
      .Field("arcSlider", &WidgetsDemoController::arcSlider)
      .Field("signedSlider", &WidgetsDemoController::signedSlider)
      .Field("arcStep", &WidgetsDemoController::arcStep);
}
