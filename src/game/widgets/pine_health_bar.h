#pragma once
#include "game/progressbars/scene_line_progress_bar.h"

// The health bar of the tree demo's pines.
class PineHealthBar : public SceneLineProgressBar<PineHealthBar> {
 public:
  static constexpr const char* kClassName = "PineHealthBar";
};
