#include "app/hosts/game_clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sr {
namespace {

// Feeds `frames` frames of `interval` seconds each and returns the steps taken.
int StepsOver(GameClock& clock, int frames, double interval, int* mostInOneFrame = nullptr) {
  int steps = 0;
  for (int f = 0; f < frames; ++f) {
    clock.AddRealTime(interval);
    int thisFrame = 0;
    while (clock.TakeStep()) ++thisFrame;
    steps += thisFrame;
    if (mostInOneFrame) *mostInOneFrame = std::max(*mostInOneFrame, thisFrame);
  }
  return steps;
}

TEST(GameClock, GameTimeFollowsRealTimeAtAnyFrameRate) {
  // 40 s of real time at a display's 60 Hz, at a software renderer's 18 and at an odd 7 frames/s.
  for (const double fps : {60.0, 18.0, 7.0, 144.0}) {
    GameClock clock;
    const int frames = static_cast<int>(std::lround(40.0 * fps));
    const double gameSeconds = StepsOver(clock, frames, 1.0 / fps) * GameClock::kStepSeconds;
    EXPECT_NEAR(gameSeconds, 40.0, GameClock::kStepSeconds) << fps << " frames/s";
  }
}

TEST(GameClock, ADisplayThatWobblesAboutTheStepRunsOneStepAFrame) {
  GameClock clock;
  const double step = GameClock::kStepSeconds;
  for (int f = 0; f < 600; ++f) {
    clock.AddRealTime(f % 2 ? step * 0.97 : step * 1.03);
    int steps = 0;
    while (clock.TakeStep()) ++steps;
    ASSERT_EQ(steps, 1) << "frame " << f;
  }
}

TEST(GameClock, AStallIsDroppedAndCatchUpIsBounded) {
  GameClock clock;
  StepsOver(clock, 10, GameClock::kStepSeconds);
  // Two seconds in a dragged window: the game moves on one step, not 120.
  int most = 0;
  EXPECT_EQ(StepsOver(clock, 1, 2.0, &most), 1);
  EXPECT_EQ(clock.StallsDropped(), 1);
  // Frames just under the stall limit are real time and are made up, but never more than the bound.
  most = 0;
  const int steps = StepsOver(clock, 20, GameClock::kMaxCatchUpSeconds * 0.96, &most);
  EXPECT_EQ(clock.StallsDropped(), 1);
  EXPECT_LE(most, static_cast<int>(std::ceil(GameClock::kMaxCatchUpSeconds / GameClock::kStepSeconds)) + 1);
  EXPECT_NEAR(steps * GameClock::kStepSeconds, 20 * GameClock::kMaxCatchUpSeconds * 0.96,
              2 * GameClock::kStepSeconds);
}

TEST(GameClock, NonsenseIntervalsAndResetsOweNothing) {
  GameClock clock;
  clock.AddRealTime(-1.0);
  clock.AddRealTime(std::nan(""));
  EXPECT_FALSE(clock.TakeStep());
  clock.AddRealTime(0.1);
  clock.Reset();
  EXPECT_FALSE(clock.TakeStep());
}

TEST(GameClock, StepsOfARecordedLengthAreTakenWhenDue) {
  GameClock clock;
  clock.AddRealTime(0.05);
  EXPECT_TRUE(clock.TakeStep(0.03));
  EXPECT_FALSE(clock.TakeStep(0.03));  // 0.02 owed, short of 0.03 by more than the early allowance
  EXPECT_NEAR(clock.Owed(), 0.02, 1e-12);
}

// A frame of exactly 0.25 s is real time and is made up; a stall is anything longer. 0.25 s is 15 steps.
TEST(GameClock, TheCatchUpBoundIsAFrameOfAQuarterSecondAndNoMore) {
  const struct {
    double seconds;
    int steps, stalls;
  } cases[] = {{0.25, 15, 0}, {0.25 + 1e-9, 1, 1}, {2.0, 1, 1}};
  for (const auto& c : cases) {
    GameClock clock;
    EXPECT_EQ(StepsOver(clock, 1, c.seconds), c.steps) << c.seconds;
    EXPECT_EQ(clock.StallsDropped(), c.stalls) << c.seconds;
  }
  // Frames that add up past the bound owe no more than it.
  GameClock clock;
  clock.AddRealTime(0.2);
  clock.AddRealTime(0.2);
  EXPECT_DOUBLE_EQ(clock.Owed(), 0.25);
  EXPECT_EQ(clock.StallsDropped(), 0);
}

// A step is taken a quarter of a step early at the most (the debt is paid by the next frame), not earlier.
TEST(GameClock, AStepIsTakenAQuarterStepEarlyAndNoEarlier) {
  const double early = 1.0 / 60.0 * 0.25;
  const double due = 0.01 + early;
  GameClock clock;
  clock.AddRealTime(0.01);
  EXPECT_FALSE(clock.TakeStep(std::nextafter(due, 1.0))) << "a hair more than a quarter step short";
  EXPECT_TRUE(clock.TakeStep(due)) << "exactly a quarter step short";
  EXPECT_NEAR(clock.Owed(), -early, 1e-15) << "owed to the next frame";
  EXPECT_FALSE(clock.TakeStep(0.001));
}

}  // namespace
}  // namespace sr
