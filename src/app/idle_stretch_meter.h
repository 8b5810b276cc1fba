#pragma once
#include <array>
#include <vector>

#include "platform/core/object.h"

namespace sr {

class Engine;
class Entity;
class RailSpline;

// The moments of a race at which the player's trolley meets something that asks for a choice, and the
// longest time between two of them, from the start to the finish (docs/layouts.md has the definition). A
// moment is:
// - passing a wall still standing, a nitro or a booster on the trolley's rail or a rail beside it (the
//   moment its z is reached);
// - leaving a rail whose end or next gap lies within a person's sight ahead (kSightSeconds at the speed
//   then): the change of rail it asks for;
// - every frame a rival on a rail is within ramming reach: on the trolley's rail up to kRamAhead ahead, or
//   on a rail beside it within kRamBeside either way.
// Teeter switches are none: the rider balances by itself.
class IdleStretchMeter {
 public:
  static constexpr double kSightSeconds = 3.0;
  static constexpr float kRamAhead = 10.0f;
  static constexpr float kRamBeside = 3.0f;

  // Something on the track at z, on a rail (0 left, 1 middle, 2 right).
  struct Thing {
    float z;
    int rail;
  };
  // `hazards`: for each rail, the z of its end and of each gap's start, those before the finish.
  explicit IdleStretchMeter(std::array<std::vector<float>, 3> hazards);
  // The meter of a loaded level, fed by Observe.
  static IdleStretchMeter Of(Engine& engine);

  // One frame: the trolley at z on `rail` (-1 on none) going at `speed`; the walls still standing, nitros
  // and boosters on the track; the rivals on a rail.
  void Frame(double time, float z, float speed, int rail, const std::vector<Thing>& items,
             const std::vector<Thing>& rivals);
  // Frame() with what the engine's level holds after a frame at `time`.
  void Observe(Engine& engine, double time);

  const std::vector<double>& Moments() const { return moments_; }
  struct Stretch {
    double from = 0, to = 0;
    double Seconds() const { return to - from; }
  };
  // The longest stretch with no moment between the start and the finish (either of which may bound it).
  Stretch Longest(double start, double finish) const;

 private:
  void Gather(Engine& engine);
  int RailOf(float x) const;

  std::array<std::vector<float>, 3> hazards_;
  std::vector<double> moments_;
  bool seen_ = false;
  float lastZ_ = 0;
  int lastRail_ = -1;
  // What Observe looks at, found once.
  bool gathered_ = false;
  Ref<Entity> player_;
  std::array<float, 3> railX_{};
  std::array<Ref<RailSpline>, 3> rails_;
  std::vector<Ref<Entity>> items_, rivals_;
  std::vector<Thing> itemsNow_, rivalsNow_;
};

}  // namespace sr
