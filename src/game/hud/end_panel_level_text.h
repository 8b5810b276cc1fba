#pragma once
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/text.h"

// Writes "level N" into an end panel's caption when the level is loaded.
class EndPanelLevelText : public sr::Component {
 public:
  void OnEnable() override { SubscribeToNecessaryEvents(); }

  static void Reflect(sr::TypeBuilder<EndPanelLevelText>& b);

 private:
  void SubscribeToNecessaryEvents();
  void SetLevelText(int currentLevel);

  sr::Ref<sr::Text> levelText;
};
