#pragma once
#include <array>
#include <optional>
#include <vector>

namespace sr {

class Engine;

// Where the player's trolley can ride and where it can change rail, from a level's three rails. Each rail is
// laid in stretches between its start, its gaps and its end (walls only slow a trolley, so they are not in
// it); a trolley falls where the stretch it rides ends, unless that is past the finish. A swipe moves it onto
// the rail beside it at the same z, which the game allows only where that rail has begun and not ended (the
// projected percent strictly between 0 and 1), and it must land on a laid stretch. Every bound is taken at
// its most generous, so no win is left out: the fewest changes of rail that reach the finish here is a lower
// bound on the swipes of any win.
class SwipeGraph {
 public:
  struct Span {
    double from, to;  // z
  };
  struct Rail {
    double beginZ = 0, endZ = 0;
    std::vector<Span> gaps;
  };
  struct Stretch {
    int rail;
    double from, to;  // z
  };
  // A swipe from one stretch onto `stretch`, accepted while the trolley's z lies strictly between from and
  // to.
  struct Window {
    int stretch;
    double from, to;
  };

  // The rails left to right; the player starts on `startRail` at `startZ`.
  SwipeGraph(const std::array<Rail, 3>& rails, double finishZ, int startRail, double startZ);
  // The graph of a loaded level; none without three rails, a finish line or a player on a rail.
  static std::optional<SwipeGraph> Of(Engine& engine);

  const std::vector<Stretch>& Stretches() const { return stretches_; }
  // The stretch the player starts on, or -1 when its start is on no laid rail.
  int StartStretch() const { return start_; }
  double StartZ() const { return startZ_; }
  // Riding on along the stretch reaches the finish line.
  bool Finishes(int stretch) const;
  // The swipes from `stretch` onto a rail beside it for a trolley already as far as `after`.
  std::vector<Window> WindowsFrom(int stretch, double after) const;
  // The fewest changes of rail that take a trolley on `stretch` at z `entry` to the finish, or -1 for none.
  int FewestChanges(int stretch, double entry) const;

  // The finish counts as reached by a stretch that ends this close before it: the trolley's front and the
  // finish line's depth reach that far.
  static constexpr double kFinishReach = 1.0;

 private:
  std::vector<Stretch> stretches_;
  double finishZ_;
  int start_ = -1;
  double startZ_;
};

}  // namespace sr
