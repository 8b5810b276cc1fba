/*
 * Fills a pop-up's text and starts its animation; either reference may be unset.
 */
#include "game/widgets/damage_text.h"

#include "platform/scene/field_codecs.h"

void DamageText::SetUpDamageText(const std::string& text, const glm::vec4& color) {
  if (sr::Text* field = damageText.Get()) {
    field->text = text;
    field->color = color;
  }
  // No fade and no offset, so a reused pop-up plays from the start.
  if (sr::Animator* link = animator.Get()) link->CrossFadeInFixedTime("DamageAnim", 0.0f, 0, 0.0f);
}

void DamageText::Reflect(sr::TypeBuilder<DamageText>& b) {
  b.Field("animator", &DamageText::animator).Field("damageText", &DamageText::damageText);
}
