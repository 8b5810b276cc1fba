#include "app/hosts/real_time_stepper.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/session/game_session.h"
#include "platform/scene/engine.h"
#include "support/temp_dir.h"

namespace sr {
namespace {

// The real first level, headless, moved on as the windowed hosts move it.
class RealTimeStepperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CommandLine options;
    options.headless = true;
    options.quiet = true;
    options.scene = 1;
    options.dataDir = dir_.string();
    session_ = std::make_unique<GameSession>(options);
    ASSERT_EQ(session_->Start().Message(), "");
  }
  void TearDown() override {
    session_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Runs one host frame of `realSeconds`; returns how often the input was handed over.
  int Advance(double realSeconds) {
    int handedOver = 0;
    EXPECT_EQ(stepper_.Advance(*session_, realSeconds, [&] { ++handedOver; }).Message(), "");
    return handedOver;
  }
  Engine& engine() { return session_->GetEngine(); }

  std::filesystem::path dir_ = test::MakeTempDir("stickrail-stepper-");
  std::unique_ptr<GameSession> session_;
  RealTimeStepper stepper_;
};

TEST_F(RealTimeStepperTest, RunsWholeStepsOfRealTimeAndHandsTheInputToTheFirst) {
  const double step = GameClock::kStepSeconds;
  struct Case {
    double realSeconds;
    int steps;
  } cases[] = {
      {step * 6, 6},    // a slow frame runs several steps
      {step * 0.5, 0},  // a fast one none, and keeps its touches for the next
      {step * 0.5, 1},  // which pays the debt
      {3.0, 1},         // a stall is dropped, not replayed in a burst
  };
  for (const Case& c : cases) {
    const std::uint64_t frames = engine().Time().frameCount;
    const double time = engine().Time().time;
    EXPECT_EQ(Advance(c.realSeconds), c.steps > 0 ? 1 : 0) << c.realSeconds;
    EXPECT_EQ(engine().Time().frameCount - frames, static_cast<std::uint64_t>(c.steps)) << c.realSeconds;
    EXPECT_NEAR(engine().Time().time - time, c.steps * step, 1e-6) << c.realSeconds;
  }
}

TEST_F(RealTimeStepperTest, PausedTheMenusRunOnAndThePauseIsNotOwedAfterwards) {
  Advance(GameClock::kStepSeconds);
  engine().SetPaused(true);
  const double time = engine().Time().time, unscaled = engine().Time().unscaledTime;
  EXPECT_EQ(Advance(5.0), 1) << "the pause panel takes the input";
  EXPECT_EQ(engine().Time().time, time) << "game time stands still";
  EXPECT_NEAR(engine().Time().unscaledTime - unscaled, 0.1, 1e-6)
      << "a long paused frame is a short countdown step";
  // Up to 0.1 s a paused frame is its own length.
  for (const double frame : {0.05, 0.1}) {
    const double before = engine().Time().unscaledTime;
    EXPECT_EQ(Advance(frame), 1);
    EXPECT_NEAR(engine().Time().unscaledTime - before, frame, 1e-6) << frame;
  }
  const double before = engine().Time().unscaledTime;
  EXPECT_EQ(Advance(0.0), 1);
  EXPECT_NEAR(engine().Time().unscaledTime - before, kMinScriptFrameSeconds, 1e-9)
      << "the shortest paused frame is still a frame time a replay of its recording accepts";

  engine().SetPaused(false);
  EXPECT_EQ(Advance(5.0), 0) << "the frame that ends the pause owes nothing for it";
  EXPECT_EQ(engine().Time().time, time);
  EXPECT_EQ(Advance(GameClock::kStepSeconds), 1);
  EXPECT_NEAR(engine().Time().time - time, GameClock::kStepSeconds, 1e-6);
}

// Time owed when the pause began is forgotten too: the game resumes where it stopped, not a step ahead.
TEST_F(RealTimeStepperTest, WhatWasOwedBeforeAPauseIsNotOwedAfterIt) {
  const double step = GameClock::kStepSeconds;
  EXPECT_EQ(Advance(step * 0.5), 0);  // half a step owed
  engine().SetPaused(true);
  Advance(0.05);
  engine().SetPaused(false);
  Advance(0.05);  // the frame that ends the pause
  const std::uint64_t frames = engine().Time().frameCount;
  EXPECT_EQ(Advance(step * 0.5), 0) << "half a step owed, not a whole one";
  EXPECT_EQ(engine().Time().frameCount, frames);
  EXPECT_EQ(Advance(step * 0.5), 1);
}

}  // namespace
}  // namespace sr
