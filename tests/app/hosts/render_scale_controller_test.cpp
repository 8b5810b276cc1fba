#include "app/hosts/render_scale_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace sr {
namespace {

constexpr double kRefresh = 1000.0 / 60.0;

// What a device does with a frame: the GPU's work for the quality it is drawn at, the game's own work, a
// display that holds each frame to its next refresh (or shows it when done), and a GPU timer whose
// results come two frames late (or none).
struct Device {
  std::function<double(RenderQuality)> gpuMs;
  double cpuMs = 1.0;
  bool vsync = true;
  bool timer = true;
};

// The GPU's work as a fixed part plus pixels that go with the square of the scale; smoothing multiplies
// the pixels' part.
std::function<double(RenderQuality)> Gpu(double fixedMs, double pixelsAtFullMs, double smoothingFactor) {
  return [=](RenderQuality q) {
    return fixedMs + pixelsAtFullMs * q.scale * q.scale * (q.antiAliased ? smoothingFactor : 1.0);
  };
}

struct Played {
  std::vector<RenderQuality> qualities;  // per frame, as drawn
  RenderQuality Last() const { return qualities.back(); }
  // Changes of quality from frame `from` on.
  int ChangesFrom(std::size_t from) const {
    int changes = 0;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < qualities.size(); ++i)
      changes += qualities[i].scale != qualities[i - 1].scale ||
                 qualities[i].antiAliased != qualities[i - 1].antiAliased;
    return changes;
  }
};

Played Play(RenderScaleController& scaler, const Device& device, int frames,
            const std::function<double(int)>& extraGpuMs = nullptr) {
  Played run;
  std::deque<std::pair<double, RenderQuality>> inFlight;
  for (int frame = 0; frame < frames; ++frame) {
    const RenderQuality quality = scaler.Quality();
    run.qualities.push_back(quality);
    const double gpu = device.gpuMs(quality) + (extraGpuMs ? extraGpuMs(frame) : 0.0);
    const double cost = std::max(gpu, device.cpuMs);
    scaler.AddFrame(device.vsync ? kRefresh * std::ceil(cost / kRefresh - 1e-9) : cost);
    if (!device.timer) continue;
    inFlight.emplace_back(gpu, quality);
    if (inFlight.size() > 2) {
      scaler.AddGpuTime(inFlight.front().first, inFlight.front().second);
      inFlight.pop_front();
    }
  }
  return run;
}

std::string Describe(RenderQuality q) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", static_cast<double>(q.scale),
                q.antiAliased ? "smoothed" : "plain");
  return text;
}

// The table of what the controller settles on for each kind of device (ctest -V shows it).
TEST(RenderScaleController, SettlesWhereTheFramesFitAndStaysThere) {
  struct Case {
    const char* device;
    Device d;
    float lowest, highest;  // where it may settle
    bool antiAliased;
  };
  const Case cases[] = {
      {"a fast GPU, timed", {Gpu(0.3, 1.5, 1.1)}, 1.0f, 1.0f, true},
      {"a fast GPU, untimed behind vsync", {Gpu(0.3, 1.5, 1.1), 1.0, true, false}, 1.0f, 1.0f, true},
      {"the game's own work late, the GPU idle, timed", {Gpu(0.3, 1.5, 1.1), 25.0}, 1.0f, 1.0f, true},
      {"a dear edge filter, timed, no vsync (software)",
       {Gpu(2.0, 16.0, 2.0), 1.0, false},
       0.7f,
       0.8f,
       false},
      {"a dear edge filter, untimed, no vsync", {Gpu(2.0, 16.0, 2.0), 1.0, false, false}, 0.7f, 0.8f, false},
      {"full scale twice the budget, timed", {Gpu(4.0, 30.0, 1.3)}, 0.5f, 0.5f, false},
      {"full scale past the budget, untimed behind vsync",
       {Gpu(3.0, 20.0, 1.5), 1.0, true, false},
       0.8f,
       0.8f,
       false},
      {"over the budget at the lowest scale, timed", {Gpu(10.0, 50.0, 1.2)}, 0.5f, 0.5f, false},
      {"over the budget at the lowest scale, untimed",
       {Gpu(10.0, 50.0, 1.2), 1.0, true, false},
       0.5f,
       0.5f,
       false},
  };
  std::printf("%-52s | %-12s | changes\n", "device", "settled at");
  for (const Case& c : cases) {
    RenderScaleController scaler(kRefresh, 0.5f, 1.0f);
    const Played run = Play(scaler, c.d, 1200);
    std::printf("%-52s | %-12s | %d\n", c.device, Describe(run.Last()).c_str(), scaler.Changes());
    EXPECT_GE(run.Last().scale, c.lowest - 1e-4f) << c.device;
    EXPECT_LE(run.Last().scale, c.highest + 1e-4f) << c.device;
    EXPECT_EQ(run.Last().antiAliased, c.antiAliased) << c.device;
    // A step a window at most, and still for the second half of the run.
    EXPECT_LE(scaler.Changes(), 8) << c.device;
    EXPECT_EQ(run.ChangesFrom(600), 0) << c.device;
    EXPECT_EQ(scaler.GpuTimed(), c.d.timer) << c.device;
  }
}

TEST(RenderScaleController, ClimbsAStepAWindowAndTakesTheCheaperOfTheFilterAndAScaleStep) {
  // Timed frames that fit anywhere: a step every window, the filter tried first (at the lowest scale,
  // where it is cheapest to learn), then the scale.
  RenderScaleController cheap(kRefresh, 0.5f, 1.0f);
  Played run = Play(cheap, {Gpu(0.3, 1.5, 1.1)}, 1200);
  const int window = RenderScaleController::kWindowFrames + RenderScaleController::kSettleFrames;
  EXPECT_TRUE(run.qualities[RenderScaleController::kWarmUpFrames + window].antiAliased);
  EXPECT_EQ(run.qualities[RenderScaleController::kWarmUpFrames + window].scale, 0.5f);
  EXPECT_EQ(cheap.Changes(), 6) << "the filter, then five scale steps";

  // The filter doubles the frame's pixels: once tried, it gives way to scale steps, which cost less.
  RenderScaleController dear(kRefresh, 0.5f, 1.0f);
  run = Play(dear, {Gpu(1.0, 8.0, 2.0)}, 1200);
  EXPECT_TRUE(run.qualities[RenderScaleController::kWarmUpFrames + window].antiAliased) << "tried once";
  EXPECT_FALSE(run.Last().antiAliased);
  EXPECT_GE(run.Last().scale, 0.9f);
}

TEST(RenderScaleController, NeverReturnsToALevelThatFailed) {
  // Timed frames so noisy that, window by window, a level looks too slow and then has time to spare:
  // without a memory of what failed this would swing between two levels for ever.
  RenderScaleController scaler(kRefresh, 0.5f, 1.0f);
  const Played run = Play(scaler, {Gpu(1.0, 12.0, 1.3)}, 3000, [](int frame) {
    return (frame / RenderScaleController::kWindowFrames) % 2 ? 5.0 : -2.0;
  });
  EXPECT_LE(scaler.Changes(), 8);
  EXPECT_EQ(run.ChangesFrom(1500), 0);

  // A scene that turns heavy mid-run: the controller steps back and stays back when it is light again.
  RenderScaleController heavy(kRefresh, 0.5f, 1.0f);
  Play(heavy, {Gpu(0.5, 4.0, 1.1)}, 600);
  ASSERT_EQ(heavy.Scale(), 1.0f);
  ASSERT_TRUE(heavy.AntiAliased());
  Play(heavy, {Gpu(0.5, 14.0, 1.1)}, 600);  // 15.9 ms at full scale smoothed: under a tenth to spare
  const RenderQuality stepped = heavy.Quality();
  EXPECT_FALSE(stepped.scale == 1.0f && stepped.antiAliased) << Describe(stepped);
  const Played light = Play(heavy, {Gpu(0.5, 4.0, 1.1)}, 600);
  EXPECT_EQ(light.ChangesFrom(0), 0) << Describe(light.Last());

  // Slow at the lowest level, with nothing below it to fail to: no memory of that, so a scene that turns
  // light may still take every step.
  RenderScaleController slowStart(kRefresh, 0.5f, 1.0f);
  Play(slowStart, {Gpu(0.3, 1.5, 1.1)}, 900, [](int frame) { return frame < 150 ? 30.0 : 0.0; });
  EXPECT_EQ(slowStart.Scale(), 1.0f) << Describe(slowStart.Quality());
  EXPECT_TRUE(slowStart.AntiAliased());
}

TEST(RenderScaleController, TheLimitsOfLateFramesAndOfTheBudget) {
  // Untimed frames behind vsync at the lowest scale but one: a window with more than a tenth of its
  // frames a refresh late steps back; one with a tenth stays.
  struct Case {
    int lateFramesAWindow;
    bool stepsBack;
  } cases[] = {{3, false}, {4, true}};
  for (const Case& c : cases) {
    RenderScaleController scaler(kRefresh, 0.5f, 1.0f);
    // On time: it climbs to 0.6 after the first window.
    for (int i = 0; i < RenderScaleController::kWarmUpFrames + RenderScaleController::kWindowFrames; ++i)
      scaler.AddFrame(kRefresh);
    ASSERT_EQ(scaler.Scale(), 0.6f);
    for (int i = 0; i < RenderScaleController::kSettleFrames + RenderScaleController::kWindowFrames; ++i)
      scaler.AddFrame(i < RenderScaleController::kSettleFrames + c.lateFramesAWindow ? 2 * kRefresh
                                                                                     : kRefresh);
    EXPECT_EQ(scaler.Scale(), c.stepsBack ? 0.5f : 0.7f) << c.lateFramesAWindow;
  }
  // Timed: a cost of the budget x 0.9 stays, a hair over steps back; a step predicted at the budget x 0.75
  // is taken, a hair over is not.
  // The controller's own steps, as floats.
  const double growth = static_cast<double>(0.5f + 2.0f * 0.1f) / static_cast<double>(0.5f + 0.1f);
  const double fitsNext = kRefresh * RenderScaleController::kSpareFactor / (growth * growth);
  struct Timed {
    double gpuMs;  // the measured cost at scale 0.6
    float after;
  } timed[] = {{kRefresh * RenderScaleController::kSlowFactor, 0.6f},
               {kRefresh * RenderScaleController::kSlowFactor + 0.01, 0.5f},
               {fitsNext * (1.0 - 1e-9), 0.7f},
               {fitsNext + 0.01, 0.6f}};
  for (const Timed& t : timed) {
    RenderScaleController scaler(kRefresh, 0.5f, 1.0f);
    scaler.HoldAntiAliasing(false);
    for (int i = 0; i < RenderScaleController::kWarmUpFrames + RenderScaleController::kWindowFrames; ++i)
      scaler.AddFrame(kRefresh);
    ASSERT_EQ(scaler.Scale(), 0.6f);
    for (int i = 0; i < RenderScaleController::kSettleFrames + RenderScaleController::kWindowFrames; ++i) {
      scaler.AddGpuTime(t.gpuMs, scaler.Quality());
      scaler.AddFrame(kRefresh);
    }
    EXPECT_EQ(scaler.Scale(), t.after) << t.gpuMs;
  }
}

TEST(RenderScaleController, HeldSmoothingAndAFixedScaleLeaveTheRestToTheFrames) {
  // The player's smoothing stays on whatever it costs; the scale climbs as far as it fits beside it.
  RenderScaleController held(kRefresh, 0.5f, 1.0f);
  held.HoldAntiAliasing(true);
  Played run = Play(held, {Gpu(1.0, 8.0, 2.0)}, 1200);
  for (const RenderQuality& q : run.qualities) ASSERT_TRUE(q.antiAliased);
  EXPECT_GE(run.Last().scale, 0.6f);
  EXPECT_LE(run.Last().scale, 0.8f);
  held.HoldAntiAliasing(false);
  EXPECT_FALSE(held.AntiAliased()) << "at once";

  // A fixed scale: only the smoothing is chosen.
  RenderScaleController fixed(kRefresh, 0.5f, 1.0f);
  fixed.Fix(0.2f);
  EXPECT_EQ(fixed.Scale(), 0.5f) << "clamped to the range";
  run = Play(fixed, {Gpu(0.3, 1.5, 1.1)}, 600);
  EXPECT_EQ(run.Last().scale, 0.5f);
  EXPECT_TRUE(run.Last().antiAliased);
  fixed.Fix(0.75f);
  run = Play(fixed, {Gpu(10.0, 50.0, 1.2)}, 600);
  EXPECT_EQ(run.Last().scale, 0.75f);
  EXPECT_FALSE(run.Last().antiAliased);
}

TEST(RenderScaleController, IgnoresNonsenseAndOtherLevelsTimes) {
  RenderScaleController scaler(kRefresh, 0.5f, 1.0f);
  for (int i = 0; i < 300; ++i) {
    scaler.AddFrame(-1.0);
    scaler.AddFrame(std::nan(""));
    scaler.AddGpuTime(std::nan(""), scaler.Quality());
  }
  EXPECT_EQ(scaler.Changes(), 0);
  EXPECT_FALSE(scaler.GpuTimed());
  // Late results of another level's frames say nothing about this one's: the frames on time climb.
  for (int i = 0; i < 300; ++i) {
    scaler.AddGpuTime(100.0, {0.9f, true});
    scaler.AddFrame(kRefresh);
  }
  EXPECT_TRUE(scaler.GpuTimed());
  EXPECT_GT(scaler.Scale(), 0.5f);
}

}  // namespace
}  // namespace sr
