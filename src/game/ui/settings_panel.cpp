/*
 * Shows and hides the settings by switching the component's own entity, and raises OnClosed once
 * it is hidden.
 */
#include "game/ui/settings_panel.h"

#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"

void SettingsPanel::Open() { GetEntity().SetActive(true); }

void SettingsPanel::Close() {
  // Closing an already closed panel raises no second OnClosed.
  if (!IsOpen()) return;
  GetEntity().SetActive(false);
  OnClosed.Raise();
}

bool SettingsPanel::IsOpen() const { return GetEntity().ActiveInHierarchy(); }

void SettingsPanel::Reflect(sr::TypeBuilder<SettingsPanel>& b) {
  b.Method("Open", &SettingsPanel::Open).Method("Close", &SettingsPanel::Close);
}
