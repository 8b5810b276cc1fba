#pragma once
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/text.h"

// Shows the player's place (number and suffix) while the race runs.
class PlayerUI : public sr::Component {
 public:
  void Update() override;

  static void Reflect(sr::TypeBuilder<PlayerUI>& b);

 private:
  void SetPositionText();

  sr::Ref<sr::Text> playerPositionNumberText;
  sr::Ref<sr::Text> playerPositionNumberLetter;
};
