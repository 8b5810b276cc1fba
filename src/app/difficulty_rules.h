#pragma once
#include <array>
#include <string>
#include <vector>

namespace sr {

// How hard a level must be, growing from level 1 to level 20: how long its race lasts, how often it asks the
// player for something, and how many swipes its win takes at the fewest. --validate measures a level and
// holds it to these.
class DifficultyRules {
 public:
  // A race from the start press to the finish lasts from kShortestRace to kLongestRace seconds.
  static constexpr double kShortestRace = 25.0;
  static constexpr double kLongestRace = 45.0;
  // From level kBusyFrom on, something to decide or take comes at least every kLongestIdle seconds.
  static constexpr int kBusyFrom = 3;
  static constexpr double kLongestIdle = 4.0;

  // The fewest swipes a win takes, at least, at these levels; between two of them the floor of the straight
  // line through both, and past the last one its number.
  struct SwipesAt {
    int level;
    int swipes;
  };
  static constexpr std::array<SwipesAt, 5> kFewestSwipesByLevel = {
      {{1, 1}, {2, 2}, {6, 4}, {12, 6}, {20, 8}}};
  static int FewestSwipesAskedFor(int level);

  struct Measured {
    double raceSeconds = 0;    // the autoplay pilot's race
    double longestIdle = 0;    // seconds of that race with nothing to decide or take
    int fewestSwipes = 0;      // the fewest swipes that win, or a lower bound when not proven
    bool fewestProven = true;  // false: only `fewestSwipes` or more is known (the search was cut short)
  };
  // Each rule the level falls short of, saying which and by how much; empty when it keeps them all.
  static std::vector<std::string> Check(int level, const Measured& measured);
};

}  // namespace sr
