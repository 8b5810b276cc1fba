#include "game/ui/settings_panel.h"

#include "scene/entity.h"

SR_REGISTER_COMPONENT(SettingsPanel)

void SettingsPanel::Open() { GetEntity().SetActive(true); }

void SettingsPanel::Close() {
  if (!IsOpen()) return;
  GetEntity().SetActive(false);
  OnClosed.Raise();
}

bool SettingsPanel::IsOpen() const { return GetEntity().ActiveInHierarchy(); }
