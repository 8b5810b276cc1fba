/*
 * Compares a level's measured race with the limits in the header and words each shortfall as a
 * sentence. The checks in Check are independent, so one level can collect several problems.
 */
#include "app/difficulty_rules.h"

#include <cstdio>

namespace sr {

namespace {

std::string Seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", value);
  return text;
}

// %g drops trailing zeros, so a limit of 25.0 reads "25 s" beside a measured "23.50 s".
std::string Whole(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", value);
  return text;
}

std::string Swipes(int count) { return std::to_string(count) + (count == 1 ? " swipe" : " swipes"); }

}  // namespace

int DifficultyRules::FewestSwipesAskedFor(int level) {
  const auto& table = kFewestSwipesByLevel;
  if (level <= table.front().level) return table.front().swipes;
  // Finds the first entry at or above the level and interpolates from the one before it. Level 5
  // lies between {2, 2} and {6, 4}: 2 + 2 * 3 / 4 = 3, as the integer division cuts 1.5 to 1.
  for (size_t i = 1; i < table.size(); ++i) {
    const SwipesAt& low = table[i - 1];
    const SwipesAt& high = table[i];
    // Whole numbers, so the floor is exact: the table's swipes only grow.
    if (level <= high.level)
      return low.swipes + (high.swipes - low.swipes) * (level - low.level) / (high.level - low.level);
  }
  return table.back().swipes;
}

std::vector<std::string> DifficultyRules::Check(int level, const Measured& m) {
  std::vector<std::string> problems;
  if (m.raceSeconds < kShortestRace)
    problems.push_back("the race lasts " + Seconds(m.raceSeconds) + ", " +
                       Seconds(kShortestRace - m.raceSeconds) + " under the " + Whole(kShortestRace) +
                       " a race lasts at least");
  if (m.raceSeconds > kLongestRace)
    problems.push_back("the race lasts " + Seconds(m.raceSeconds) + ", " +
                       Seconds(m.raceSeconds - kLongestRace) + " over the " + Whole(kLongestRace) +
                       " a race lasts at most");
  if (level >= kBusyFrom && m.longestIdle > kLongestIdle)
    problems.push_back("the longest idle stretch is " + Seconds(m.longestIdle) + ", " +
                       Seconds(m.longestIdle - kLongestIdle) + " over the " + Whole(kLongestIdle) +
                       " allowed from level " + std::to_string(kBusyFrom));
  const int asked = FewestSwipesAskedFor(level);
  // An unproven count is a lower bound but is held to the same number; only the wording differs.
  if (m.fewestSwipes < asked)
    problems.push_back("a win takes " + Swipes(m.fewestSwipes) +
                       (m.fewestProven ? " at the fewest" : " or more (the search stopped there)") + ", " +
                       std::to_string(asked - m.fewestSwipes) + " short of the " + std::to_string(asked) +
                       " that level " + std::to_string(level) + " asks for");
  return problems;
}

}  // namespace sr
