/*
 * Settles first whether the frame is smoothed, then by which method; `multisample` affects only
 * the second.
 */
#include "app/hosts/anti_aliasing_choice.h"

#include "app/hosts/render_scale_controller.h"
#include "game/core/game_settings.h"
#include "platform/prefs/prefs_store.h"

namespace sr {

AntiAliasing AntiAliasingChoice::Mode(const PrefsStore* prefs, RenderScaleController& scaler,
                                      bool multisample) const {
  std::optional<bool> held = forced_;
  if (!held && prefs && prefs->HasKey(GameSettings::AntiAliasing))
    held = prefs->GetInt(GameSettings::AntiAliasing) != 0;  // 1 on, 0 off
  // Passed on even when empty, so that the scaler is left to decide once nobody holds a choice.
  scaler.HoldAntiAliasing(held);
  if (!scaler.AntiAliased()) return AntiAliasing::Off;
  return multisample ? AntiAliasing::Multisample : AntiAliasing::EdgeFilter;
}

}  // namespace sr
