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

}  // namespace
}  // namespace sr
