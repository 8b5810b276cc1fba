#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace sr {

// A level's plan, as docs/layouts.md describes its file: distances are world units along the track (z,
// from the start at 0), speeds world units a second. The level builder turns it into the level's scene.
struct Layout {
  // The three rails, left to right; items name theirs by index.
  static constexpr std::array<const char*, 3> kRailNames = {"Left", "Middle", "Right"};
  static constexpr int kLeft = 0, kMiddle = 1, kRight = 2;

  struct Hill {
    double amplitude, wavelength, phase;  // a sine wave of the height profile
  };
  struct Bump {
    double z, halfWidth, height;  // a single hill, or a dip when the height is below 0
  };
  struct Gap {
    double z, length;  // where the rail breaks and for how long
  };
  struct Rail {
    double end = 0;
    std::vector<Gap> gaps;  // in any order
    // The places in `gaps` along the rail: by z, then by length.
    std::vector<size_t> GapOrder() const;
  };
  struct Item {
    int rail;
    double z;
  };
  struct Booster {
    int rail;
    double z, length;                  // z is its centre
    std::optional<double> speedBoost;  // the prefab's boost unless set
  };
  struct Racer {
    double start, limit, step;  // start speed, top speed and speed step
  };
  enum class Delay { NoDelay, DelayByTime, DelayByTrigger };
  static constexpr std::array<const char*, 3> kDelayNames = {"NoDelay", "DelayByTime", "DelayByTrigger"};
  struct Rival {
    int rail;
    double z;
    Racer racer;
    Delay delay = Delay::NoDelay;
    std::optional<double> delayTime;  // DelayByTime
    std::optional<double> zone;       // DelayByTrigger: the z of its activation zone
    // Seconds from seeing its rail end or break (or a pickup beside it) to switching; unset, it rides blind
    // to rail ends.
    std::optional<double> reaction;
  };

  int number = 1;  // the level's number, from levelN.json
  // The title screen's caption; empty for "LEVEL N". Set by whoever makes a layout in memory (the daily
  // race); a layout file has none.
  std::string caption;
  std::string theme = "day";
  // The difficulty rules --validate holds the level to: "held", or "draft" for reported but not failed.
  static constexpr std::array<const char*, 2> kRulesNames = {"held", "draft"};
  bool draft = false;
  std::vector<Hill> hills;
  std::vector<Bump> bumps;
  double spacing = 20;  // between the rails' control points
  std::array<Rail, 3> rails;
  double finish = 0;
  bool allowOneSidedWalls = false;
  std::vector<Item> walls, nitros, teeters;
  std::vector<Booster> boosters;
  Racer player{};
  std::vector<Rival> rivals;
};

}  // namespace sr
