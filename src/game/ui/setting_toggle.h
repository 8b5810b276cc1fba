#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

// One switch of the settings panel: a button that flips a stored setting and shows it as ON or OFF.
class SettingToggle : public sr::Component {
 public:
  std::string preferenceKey;
  sr::Ref<sr::Image> switchImage;
  sr::Ref<sr::Text> stateText;
  glm::vec4 onColor{0.18f, 0.78f, 0.32f, 1.0f};
  glm::vec4 offColor{0.42f, 0.45f, 0.55f, 1.0f};

  // The stored value can change behind the panel's back (another run, a developer command).
  void OnEnable() override { Refresh(); }
  void Toggle();
  bool IsOn() const;
  void Refresh();

  static void Reflect(sr::TypeBuilder<SettingToggle>& b);
};
