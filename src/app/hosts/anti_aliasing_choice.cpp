#include "app/hosts/anti_aliasing_choice.h"

#include "app/hosts/render_scale_controller.h"
#include "game/core/game_settings.h"
#include "platform/prefs/prefs_store.h"

namespace sr {

AntiAliasing AntiAliasingChoice::Mode(const PrefsStore* prefs, const RenderScaleController& scaler,
                                      bool multisample) {
  bool on = withinBudget_;
  if (forced_) {
    on = *forced_;
  } else if (prefs && prefs->HasKey(GameSettings::AntiAliasing)) {
    on = prefs->GetInt(GameSettings::AntiAliasing) != 0;  // 1 on, 0 off
  } else if (scaler.AtFloorAndSlow()) {
    on = withinBudget_ = false;
  }
  if (!on) return AntiAliasing::Off;
  return multisample ? AntiAliasing::Multisample : AntiAliasing::EdgeFilter;
}

}  // namespace sr
