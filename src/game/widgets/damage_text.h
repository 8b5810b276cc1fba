#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/animation/animator.h"
#include "platform/ui/text.h"

// A pop-up damage number: sets its text and colour and plays "DamageAnim" from the start.
class DamageText : public sr::Component {
 public:
  void SetUpDamageText(const std::string& damageText, const glm::vec4& color);

  static void Reflect(sr::TypeBuilder<DamageText>& b);

 private:
  sr::Ref<sr::Animator> animator;
  sr::Ref<sr::Text> damageText;
};
