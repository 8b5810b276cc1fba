#pragma once

#include <optional>

#include "render/world_target.h"

namespace sr {

class PrefsStore;
class RenderScaleController;

// Whether a frame's world is smoothed, and how: the command line wins, then the player's setting (read each
// frame: the settings panel may turn it over mid-game), else on while the frames leave room for it. Once
// the lowest render scale has no headroom left it stays off for the run, so it does not come and go with
// the frame times.
class AntiAliasingChoice {
 public:
  explicit AntiAliasingChoice(std::optional<bool> forced = std::nullopt) : forced_(forced) {}

  // `multisample`: the world target has cheap multisampling; else the edge filter smooths it.
  AntiAliasing Mode(const PrefsStore* prefs, const RenderScaleController& scaler, bool multisample);

 private:
  std::optional<bool> forced_;
  bool withinBudget_ = true;
};

}  // namespace sr
