/*
 * Opening and closing switch the panel's own entity, and IsOpen reads that state back, so there is
 * no separate flag to keep in step.
 */
#include "game/ui/settings_panel.h"

#include "platform/scene/engine.h"
#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"

void SettingsPanel::Open() {
  const bool canVibrate = GetEngine().Vibration().Supported();
  for (const sr::Ref<sr::Entity>& part : vibrationRow)
    if (sr::Entity* entity = part.Get()) entity->SetActive(canVibrate);
  GetEntity().SetActive(true);
}

void SettingsPanel::Close() {
  // A repeated Close stops here, so listeners don't hear OnClosed twice.
  if (!IsOpen()) return;
  GetEntity().SetActive(false);
  OnClosed.Raise();
}

bool SettingsPanel::IsOpen() const { return GetEntity().ActiveInHierarchy(); }

void SettingsPanel::Reflect(sr::TypeBuilder<SettingsPanel>& b) {
  b.Field("vibrationRow", &SettingsPanel::vibrationRow)
      .Method("Open", &SettingsPanel::Open)
      .Method("Close", &SettingsPanel::Close);
}
