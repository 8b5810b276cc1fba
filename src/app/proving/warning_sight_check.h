#pragma once
#include <string>
#include <vector>

namespace sr {

class Engine;

// Whether the player sees every rail end and gap coming: the player's trolley rides the hazard's rail at top
// speed up to the point 2.5 s before it, and there the hazard's look (its barrier and sign) is projected
// through the active camera onto a 1080 x 1920 screen, less what the player's own trolley and rider cover.
// The level is used up afterwards.
class WarningSightCheck {
 public:
  struct Warning {
    std::string path;        // "Track/GapLeft1"
    float visibleWidth = 0;  // pixels of the sign's width that show
    float fullWidth = 0;     // pixels it would show with no rider in front
  };
  static std::vector<Warning> Run(Engine& engine);

  static constexpr float kSecondsAhead = 2.5f;
  static constexpr float kMinWidth = 60.0f;
  static constexpr float kScreenWidth = 1080.0f;
  static constexpr float kScreenHeight = 1920.0f;
};

}  // namespace sr
