#pragma once
#include <array>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <vector>

#include "game/levels/layout.h"
#include "game/levels/rail_shape.h"

namespace sr {

// The scene of a level from its layout: three rails along +z at x = -4, 0, 4 sharing one height profile,
// walls, nitros, boosters, teeter switches, rivals with their start rules (and a lookout for each one given a
// reaction time), the finish line across the rails, a rail-end trigger at the end of every rail and over
// every gap, and the shared camera rig and canvas (prefabs/camera_rig.json, prefabs/level_ui.json) with the
// level's overrides. The layout must keep LevelRules: the numbers are computed as they are, with no check of
// their own.
class LevelScene {
 public:
  // The looks a layout may pick ("theme"); "day" is LevelTheme's own.
  static constexpr std::array<const char*, 4> kThemeNames = {"day", "sunset", "night", "mist"};

  explicit LevelScene(const Layout& layout);

  // The rail's control points as the scene writes them.
  const std::vector<glm::dvec3>& Points(int rail) const { return points_[static_cast<size_t>(rail)]; }
  nlohmann::ordered_json Scene() const;

 private:
  // The ground profile at z: the hills faded in over the first 60 units, and the bumps.
  double Height(double z) const;
  std::vector<glm::dvec3> RailPoints(int rail) const;
  // On the rail at z, `lift` above it; past the rail's end (an activation zone spanning all rails), on the
  // ground.
  nlohmann::ordered_json Place(int rail, double z, double lift = 0.0) const;
  // How far the rail climbs or drops from z to any of z + offsets.
  double Drop(int rail, double z, std::array<double, 2> offsets) const;
  const RailShape& Shape(int rail) const { return shapes_[static_cast<size_t>(rail)]; }

  nlohmann::ordered_json Rails() const;
  nlohmann::ordered_json Racers() const;
  nlohmann::ordered_json Track() const;

  const Layout& layout_;
  std::vector<std::vector<glm::dvec3>> points_;
  std::vector<RailShape> shapes_;
};

}  // namespace sr
