#pragma once

#include <optional>

#include "render/world_target.h"

namespace sr {

class PrefsStore;
class RenderScaleController;

// Whether a frame's world is smoothed, and how: the command line wins, then the player's setting (read each
// frame: the settings panel may turn it over mid-game), else the render scale controller weighs it against
// a higher scale by what each costs.
class AntiAliasingChoice {
 public:
  explicit AntiAliasingChoice(std::optional<bool> forced = std::nullopt) : forced_(forced) {}

  // Hands the command line's or the player's word to `scaler` and returns what it settled on.
  // `multisample`: the world target has cheap multisampling; else the edge filter smooths it.
  AntiAliasing Mode(const PrefsStore* prefs, RenderScaleController& scaler, bool multisample) const;

 private:
  std::optional<bool> forced_;
};

}  // namespace sr
