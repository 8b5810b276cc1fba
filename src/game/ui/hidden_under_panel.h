#pragma once
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/entity.h"
#include "platform/scene/reflection.h"

class SettingsPanel;

// Hides what lies under a panel while it is open: the title screen's banner and buttons are wider than the
// settings panel, and their edges would show around it.
class HiddenUnderPanel : public sr::Component {
 public:
  sr::Ref<SettingsPanel> panel;
  std::vector<sr::Ref<sr::Entity>> hidden;

  void Update() override { Apply(); }
  void UpdateWhilePaused() override { Apply(); }

  static void Reflect(sr::TypeBuilder<HiddenUnderPanel>& b);

 private:
  void Apply();
};
