// The difficulty a level is held to: the table of fewest swipes, and each rule tried at its limit and one
// past it.
#include "app/difficulty_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sr::DifficultyRules;

// The points (1 swipe on level 1, 2 on level 2, 4 on 6, 6 on 12, 8 on 20), the floor of the straight
// line between them, and the last one's number past level 20.
TEST(DifficultyRules, TheFewestSwipesAskedForGrowWithTheLevel) {
  const int expected[] = {1, 1, 2, 2, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8};
  for (int level = 0; level <= 22; ++level)
    EXPECT_EQ(DifficultyRules::FewestSwipesAskedFor(level), expected[level]) << "level " << level;
}

struct RuleCase {
  const char* name;
  int level;
  DifficultyRules::Measured measured;
  std::vector<std::string> says;  // one part of each problem, in order; none when the level keeps the rules
};

TEST(DifficultyRules, EachRuleHoldsAtItsLimitAndFailsOnePastItSayingByHowMuch) {
  // A level 3 that keeps every rule: a race of 30 s, something every 3 s, 3 swipes.
  const DifficultyRules::Measured fine{30.0, 3.0, 3, true};
  auto with = [&](auto change) {
    DifficultyRules::Measured m = fine;
    change(m);
    return m;
  };
  const RuleCase cases[] = {
      {"keeps them all", 3, fine, {}},
      {"the shortest race", 3, with([](auto& m) { m.raceSeconds = 25.0; }), {}},
      {"a race too short",
       3,
       with([](auto& m) { m.raceSeconds = 24.99; }),
       {"the race lasts 24.99 s, 0.01 s under the 25 s a race lasts at least"}},
      {"a race of 20 s",
       3,
       with([](auto& m) { m.raceSeconds = 20.0; }),
       {"the race lasts 20.00 s, 5.00 s under the 25 s"}},
      {"the longest race", 3, with([](auto& m) { m.raceSeconds = 45.0; }), {}},
      {"a race too long",
       3,
       with([](auto& m) { m.raceSeconds = 45.01; }),
       {"the race lasts 45.01 s, 0.01 s over the 45 s a race lasts at most"}},
      {"a race of 50 s",
       1,
       with([](auto& m) {
         m.raceSeconds = 50.0;
         m.fewestSwipes = 1;
       }),
       {"the race lasts 50.00 s, 5.00 s over the 45 s"}},
      {"the longest idle stretch", 3, with([](auto& m) { m.longestIdle = 4.0; }), {}},
      {"an idle stretch too long",
       3,
       with([](auto& m) { m.longestIdle = 4.01; }),
       {"the longest idle stretch is 4.01 s, 0.01 s over the 4 s allowed from level 3"}},
      {"an idle stretch of 5 s from level 3",
       3,
       with([](auto& m) { m.longestIdle = 5.0; }),
       {"the longest idle stretch is 5.00 s, 1.00 s over"}},
      {"an idle stretch of 5 s on level 2", 2, with([](auto& m) { m.longestIdle = 5.0; }), {}},
      {"the fewest swipes asked for", 4, with([](auto& m) { m.fewestSwipes = 3; }), {}},
      {"a swipe too few",
       4,
       with([](auto& m) { m.fewestSwipes = 2; }),
       {"a win takes 2 swipes at the fewest, 1 short of the 3 that level 4 asks for"}},
      {"one swipe where two are asked for",
       2,
       with([](auto& m) { m.fewestSwipes = 1; }),
       {"a win takes 1 swipe at the fewest, 1 short of the 2 that level 2 asks for"}},
      {"a search cut short below the rule",
       20,
       with([](auto& m) {
         m.fewestSwipes = 5;
         m.fewestProven = false;
       }),
       {"a win takes 5 swipes or more (the search stopped there), 3 short of the 8 that level 20 asks for"}},
      {"a search cut short at the rule",
       20,
       with([](auto& m) {
         m.fewestSwipes = 8;
         m.fewestProven = false;
       }),
       {}},
      {"every rule broken, in order",
       12,
       {50.0, 6.0, 1, true},
       {"the race lasts 50.00 s", "the longest idle stretch is 6.00 s", "5 short of the 6"}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> problems = DifficultyRules::Check(c.level, c.measured);
    ASSERT_EQ(problems.size(), c.says.size()) << (problems.empty() ? "" : problems.front());
    for (size_t i = 0; i < problems.size(); ++i)
      EXPECT_NE(problems[i].find(c.says[i]), std::string::npos) << problems[i];
  }
}

}  // namespace
