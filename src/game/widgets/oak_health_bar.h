#pragma once
#include "game/progressbars/scene_line_progress_bar.h"

// The health bar of the tree demo's oaks.
class OakHealthBar : public SceneLineProgressBar<OakHealthBar> {
 public:
  static constexpr const char* kClassName = "OakHealthBar";
};
