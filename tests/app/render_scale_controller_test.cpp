#include "app/render_scale_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace sr {
namespace {

constexpr double kBudget = 1000.0 / 60.0;

// A frame whose cost is a fixed part plus pixels that go with the square of the scale.
std::function<double(float)> Costing(double fixedMs, double pixelsAtFullMs) {
  return [=](float scale) { return fixedMs + pixelsAtFullMs * scale * scale; };
}

// Plays `frames` frames and returns the scales the controller chose along the way.
std::vector<float> Play(RenderScaleController& scaler, int frames, const std::function<double(float)>& cost) {
  std::vector<float> scales;
  for (int i = 0; i < frames; ++i) {
    scales.push_back(scaler.Scale());
    scaler.AddFrame(cost(scaler.Scale()));
  }
  return scales;
}

TEST(RenderScaleController, TheProbePicksAScaleThatFitsAndItSettles) {
  struct Case {
    double fixedMs, pixelsMs;
    float lowest, highest;  // where it may settle
  };
  const Case cases[] = {
      {2.0, 8.0, 1.0f, 1.0f},    // fast enough at full scale: never leaves it
      {4.0, 30.0, 0.6f, 0.7f},   // 34 ms at full: about 0.65 fits
      {10.0, 50.0, 0.5f, 0.5f},  // too slow even at the lowest
      {8.0, 36.0, 0.5f, 0.5f},   // 17 ms at the lowest: over the budget, if within the slack of a step
      {6.5, 36.0, 0.5f, 0.5f},   // 15.5 ms at the lowest: within the budget, but with no room to spare
  };
  for (const Case& c : cases) {
    RenderScaleController scaler(kBudget, 0.5f, 1.0f);
    const auto scales = Play(scaler, 1200, Costing(c.fixedMs, c.pixelsMs));
    EXPECT_FALSE(scaler.Probing());
    EXPECT_GE(scaler.Scale(), c.lowest - 1e-4f) << c.pixelsMs;
    EXPECT_LE(scaler.Scale(), c.highest + 1e-4f) << c.pixelsMs;
    // The first guess comes right after the probe, and then only a step or two follow.
    EXPECT_LE(scaler.Changes(), 3) << c.pixelsMs;
    EXPECT_EQ(scaler.AtFloorAndSlow(),
              c.fixedMs + c.pixelsMs * 0.25 > kBudget * RenderScaleController::kHeadroomFactor)
        << c.pixelsMs;
  }
}

TEST(RenderScaleController, ChangesSlowlyAndNeverReturnsToAScaleThatWasTooSlow) {
  RenderScaleController scaler(kBudget, 0.5f, 1.0f);
  // Frames so noisy that, window by window, the same scale looks too slow and then has time to spare:
  // without a memory of what was too slow this would flip between two scales for ever.
  int frame = 0;
  const auto scales = Play(scaler, 3000, [&](float scale) {
    ++frame;
    const double noise = (frame / RenderScaleController::kWindowFrames) % 2 ? 5.0 : -5.0;
    return 3.0 + 20.0 * scale * scale + noise;
  });
  int changes = 0;
  for (std::size_t i = 1; i < scales.size(); ++i) {
    if (scales[i] == scales[i - 1]) continue;
    ++changes;
    EXPECT_LE(std::abs(scales[i] - scales[i - 1]), 0.5f);
  }
  EXPECT_LE(changes, 4);
  // After the first half it holds still.
  for (std::size_t i = scales.size() / 2; i < scales.size(); ++i) ASSERT_EQ(scales[i], scales.back());
}

TEST(RenderScaleController, AFixedScaleStaysAndNonsenseIsIgnored) {
  RenderScaleController scaler(kBudget, 0.5f, 1.0f);
  scaler.Fix(0.2f);
  EXPECT_EQ(scaler.Scale(), 0.5f);  // clamped to the range
  Play(scaler, 300, Costing(50.0, 50.0));
  EXPECT_EQ(scaler.Scale(), 0.5f);
  EXPECT_EQ(scaler.Changes(), 0);

  scaler.Fix(1.5f);
  EXPECT_EQ(scaler.Scale(), 1.0f);
  scaler.Fix(0.75f);
  EXPECT_EQ(scaler.Scale(), 0.75f);
  Play(scaler, 300, Costing(50.0, 50.0));
  EXPECT_EQ(scaler.Scale(), 0.75f) << "a fixed scale is never probed or stepped";
  EXPECT_FALSE(scaler.Probing());
  EXPECT_FALSE(scaler.AtFloorAndSlow());
  // A range given upside down is the one scale.
  EXPECT_EQ(RenderScaleController(kBudget, 0.6f, 0.4f).Scale(), 0.6f);

  RenderScaleController adaptive(kBudget, 0.5f, 1.0f);
  Play(adaptive, 300, [](float) { return -1.0; });
  EXPECT_TRUE(adaptive.Probing());
  EXPECT_EQ(adaptive.Scale(), 1.0f);
}

void Feed(RenderScaleController& scaler, double intervalMs, int frames) {
  for (int i = 0; i < frames; ++i) scaler.AddFrame(intervalMs);
}
double Above(double ms) { return std::nextafter(ms, 1e9); }
double Below(double ms) { return std::nextafter(ms, 0.0); }

// The first 4 frames are not typical and are not counted; the next 8 are the probe at full scale; after it
// a decision every 30 frames.
TEST(RenderScaleController, ItDecidesAfterTheWarmUpAndTheProbeAndThenEveryThirtyFrames) {
  RenderScaleController scaler(kBudget, 0.5f, 1.0f);
  Feed(scaler, 100.0, 11);
  EXPECT_TRUE(scaler.Probing());
  EXPECT_EQ(scaler.Scale(), 1.0f);
  Feed(scaler, 100.0, 1);
  EXPECT_FALSE(scaler.Probing());
  EXPECT_NEAR(scaler.Scale(), 0.5f, 1e-6f) << "the guess for 100 ms frames is below the lowest scale";
  // Quick frames from now: the scale steps up only once a whole window of them has been seen.
  Feed(scaler, 1.0, 29);
  EXPECT_NEAR(scaler.Scale(), 0.5f, 1e-6f);
  Feed(scaler, 1.0, 1);
  EXPECT_NEAR(scaler.Scale(), 0.6f, 1e-6f);
  Feed(scaler, 1.0, 30);
  EXPECT_NEAR(scaler.Scale(), 0.7f, 1e-6f);
  EXPECT_EQ(scaler.Changes(), 3);
}

// The probe keeps full scale unless its median is over 1.1 times the budget; then it guesses from the
// pixels (the cost goes with the square of the scale) and rounds down to a whole step of 0.1.
TEST(RenderScaleController, TheProbesGuessIsTheScaleWhosePixelsFitRoundedDown) {
  const struct {
    const char* name;
    double medianMs;
    float scale;
    bool atFloorAndSlow;
  } cases[] = {
      {"at 1.1 times the budget", kBudget * 1.1, 1.0f, false},
      {"just over it", Above(kBudget * 1.1), 0.9f, false},  // 0.953 rounded down
      {"the pixels of 0.8", kBudget / 0.64, 0.8f, false},
      {"a hair more", kBudget / 0.64 * 1.001, 0.7f, false},
      {"3.5 times: 0.53", kBudget * 3.5, 0.5f, false},  // at 0.5 a quarter of that: 0.875 of the budget
      {"3.7 times", kBudget * 3.7, 0.5f, true},         // 0.925 of the budget leaves no headroom
      {"far too slow", kBudget * 20, 0.5f, true},
  };
  for (const auto& c : cases) {
    RenderScaleController scaler(kBudget, 0.5f, 1.0f);
    Feed(scaler, c.medianMs, 12);
    EXPECT_NEAR(scaler.Scale(), c.scale, 1e-6f) << c.name;
    EXPECT_EQ(scaler.AtFloorAndSlow(), c.atFloorAndSlow) << c.name;
  }
}

// After the probe: down a step when a window's median is over 1.1 times the budget, up a step when it is
// under 0.7 times it, unless that step is a scale that was too slow before. At the lowest scale, frames over
// 0.9 times the budget have no headroom left.
TEST(RenderScaleController, AWindowStepsDownOverItsLimitAndUpUnderItsMargin) {
  RenderScaleController scaler(kBudget, 0.5f, 1.0f);
  Feed(scaler, kBudget * 20, 12);  // the probe: down to 0.5
  const struct {
    const char* name;
    double medianMs;
    float scale;
    bool atFloorAndSlow;
  } windows[] = {
      {"0.9 of the budget at the floor", kBudget * 0.9, 0.5f, false},
      {"a hair more", Above(kBudget * 0.9), 0.5f, true},
      {"too slow at the floor", kBudget * 5, 0.5f, true},
      {"0.7 of the budget", kBudget * 0.7, 0.5f, false},
      {"a hair under", Below(kBudget * 0.7), 0.6f, false},
      {"1.1 times the budget", kBudget * 1.1, 0.6f, false},
      {"a hair over", Above(kBudget * 1.1), 0.5f, false},  // measured at 0.6, not at the floor
      {"quick, but 0.6 was too slow", 1.0, 0.5f, false},
  };
  for (const auto& w : windows) {
    Feed(scaler, w.medianMs, 30);
    EXPECT_NEAR(scaler.Scale(), w.scale, 1e-6f) << w.name;
    EXPECT_EQ(scaler.AtFloorAndSlow(), w.atFloorAndSlow) << w.name;
  }
}

}  // namespace
}  // namespace sr
