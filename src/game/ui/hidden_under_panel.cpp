/*
 * Compares each listed entity with the panel's state and switches only those that differ; without
 * a panel, everything listed is shown.
 */
#include "game/ui/hidden_under_panel.h"

#include "game/ui/settings_panel.h"
#include "platform/scene/field_codecs.h"

void HiddenUnderPanel::Apply() {
  const SettingsPanel* over = panel.Get();
  const bool shown = !over || !over->IsOpen();
  for (const sr::Ref<sr::Entity>& ref : hidden)
    if (sr::Entity* e = ref.Get(); e && e->ActiveSelf() != shown) e->SetActive(shown);
}

void HiddenUnderPanel::Reflect(sr::TypeBuilder<HiddenUnderPanel>& b) {
  b.Field("panel", &HiddenUnderPanel::panel).Field("hidden", &HiddenUnderPanel::hidden);
}
