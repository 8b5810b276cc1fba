#include "app/hosts/render_scale_controller.h"

#include <gtest/gtest.h>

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

  RenderScaleController adaptive(kBudget, 0.5f, 1.0f);
  Play(adaptive, 300, [](float) { return -1.0; });
  EXPECT_TRUE(adaptive.Probing());
  EXPECT_EQ(adaptive.Scale(), 1.0f);
}

}  // namespace
}  // namespace sr
