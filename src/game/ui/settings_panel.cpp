#include "game/ui/settings_panel.h"

#include "platform/scene/engine.h"
#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"
#include "platform/ui/rect_transform.h"

void SettingsPanel::Open() {
  const bool canVibrate = GetEngine().Vibration().Supported();
  for (const sr::Ref<sr::Entity>& part : vibrationRow)
    if (sr::Entity* entity = part.Get()) entity->SetActive(canVibrate);
  if (placesBelowVibration_.empty())
    for (const sr::Ref<sr::Entity>& row : rowsBelowVibration) {
      const sr::RectTransform* rect = row.Get() ? row.Get()->GetComponent<sr::RectTransform>() : nullptr;
      placesBelowVibration_.push_back(rect ? rect->anchoredPosition : glm::vec2(0.0f));
    }
  for (size_t i = 0; i < rowsBelowVibration.size(); ++i)
    if (sr::Entity* row = rowsBelowVibration[i].Get())
      if (sr::RectTransform* rect = row->GetComponent<sr::RectTransform>())
        rect->anchoredPosition = placesBelowVibration_[i] + glm::vec2(0.0f, canVibrate ? 0.0f : rowHeight);
  GetEntity().SetActive(true);
}

void SettingsPanel::Close() {
  if (!IsOpen()) return;
  GetEntity().SetActive(false);
  OnClosed.Raise();
}

bool SettingsPanel::IsOpen() const { return GetEntity().ActiveInHierarchy(); }

void SettingsPanel::Reflect(sr::TypeBuilder<SettingsPanel>& b) {
  b.Field("vibrationRow", &SettingsPanel::vibrationRow)
      .Field("rowsBelowVibration", &SettingsPanel::rowsBelowVibration)
      .Field("rowHeight", &SettingsPanel::rowHeight)
      .Method("Open", &SettingsPanel::Open)
      .Method("Close", &SettingsPanel::Close);
}
