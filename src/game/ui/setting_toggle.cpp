/*
 * Flips a stored on/off preference and mirrors it on a switch image and a label. The component
 * keeps no copy of the value: IsOn reads the preferences on every call, so Toggle writes them
 * first and Refresh then shows what was stored.
 */
#include "game/ui/setting_toggle.h"

#include "game/core/game_settings.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

bool SettingToggle::IsOn() const { return GameSettings::IsOn(GetEngine().Prefs(), preferenceKey); }

void SettingToggle::Toggle() {
  const bool on = !IsOn();
  // Stored at once: whoever reads the setting (sound, music, vibration, the renderer) sees it from now on.
  GameSettings::Set(GetEngine().Prefs(), preferenceKey, on);
  sr::Log::Info("Setting " + preferenceKey + (on ? " on" : " off"));
  // Has to follow the Set above, because Refresh reads the value back from the preferences.
  Refresh();
}

void SettingToggle::Refresh() {
  const bool on = IsOn();
  if (sr::Image* image = switchImage.Get()) image->color = on ? onColor : offColor;
  if (sr::Text* text = stateText.Get()) text->text = on ? "ON" : "OFF";
}

void SettingToggle::Reflect(sr::TypeBuilder<SettingToggle>& b) {
  b.Field("preferenceKey", &SettingToggle::preferenceKey)
      .Field("switchImage", &SettingToggle::switchImage)
      .Field("stateText", &SettingToggle::stateText)
      .Field("onColor", &SettingToggle::onColor)
      .Field("offColor", &SettingToggle::offColor)
      .Method("Toggle", &SettingToggle::Toggle);
}
