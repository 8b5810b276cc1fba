#pragma once
#include <string>
#include <vector>

namespace sr {

class Engine;

// What --validate can tell about a loaded level without playing it: every track object (nitro, booster,
// wall, teeter switch, activation zone) sits on a rail and within its length, every rival rides a rail of
// the rail set, the rails run forward and have a length, and the racers' settings are in their ranges.
// Each problem reads "FILE: ENTITY/PATH: what is wrong".
class StaticLevelChecks {
 public:
  static std::vector<std::string> Check(Engine& engine, const std::string& file);

  // How far (horizontally) an object's centre may be from the rail line and still be met by a trolley.
  static constexpr float kOnRail = 1.0f;
  // How far above or below the rail it may sit: the trolley and its rider are about this tall.
  static constexpr float kAboveRail = 3.0f;
};

}  // namespace sr
