#include "game/widgets/damage_text.h"

SR_REGISTER_COMPONENT(DamageText)

void DamageText::SetUpDamageText(const std::string& text, const glm::vec4& color) {
  if (sr::Text* field = damageText.Get()) {
    field->text = text;
    field->color = color;
  }
  if (sr::Animator* link = animator.Get()) link->CrossFadeInFixedTime("DamageAnim", 0.0f, 0, 0.0f);
}
