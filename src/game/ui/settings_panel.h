#pragma once
#include <vector>

#include "platform/core/signal.h"
#include "platform/scene/component.h"
#include "platform/scene/entity.h"
#include "platform/scene/reflection.h"

// The settings screen, opened from the title screen and from the pause panel. It sits on its panel's root
// entity, which it shows and hides; whoever opened it hears OnClosed.
class SettingsPanel : public sr::Component {
 public:
  // The vibration switch and its label: shown only where the platform can vibrate.
  std::vector<sr::Ref<sr::Entity>> vibrationRow;

  sr::Signal<> OnClosed;

  void Open();
  void Close();
  bool IsOpen() const;

  static void Reflect(sr::TypeBuilder<SettingsPanel>& b);
};
