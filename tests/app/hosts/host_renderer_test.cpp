/*
 * Draws a small scene in a real window and checks what HostRenderer makes of the frame timings it
 * is given. Ready loads the font and makes the stack first; then a frame goes through Draw, a swap
 * and AddFrame. The timings feed both the figures and the controller that picks render scale and
 * anti-aliasing, and paused frames count for neither.
 */
#include "app/hosts/host_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/session/command_line.h"
#include "render/window.h"
#include "render/world_target.h"
#include "support/scene_harness.h"

namespace sr {
namespace {

constexpr const char* kScene = R"({"entities": [
  {"name": "Rail", "components": [{"type": "RailSpline", "points": [[0, 1, 0], [0, 1, 60]]}]},
  {"name": "Player", "position": [0, 1, 2], "components": [{"type": "Appearance", "mesh": "Racer"}]}
]})";

// A small window with a GL context, and a scene to draw.
class HostRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping or failing in SetUp keeps the test body from running, so the tests may use window_
    // unchecked.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; run under xvfb-run";
    WindowSettings settings;
    settings.width = 90;
    settings.height = 160;
    settings.vsync = false;
    settings.resizable = false;
    // An empty message means success; comparing it prints the reason when opening fails.
    ASSERT_EQ(Window::Open(settings).TakeInto(window_).Message(), "");
    size_ = window_->DrawableSize();
    h_.engine().GetInput().SetScreenSize(size_);
    h_.LoadScene(kScene);
    h_.Step();
  }

  // A renderer with its stack made.
  std::unique_ptr<HostRenderer> Ready(const CommandLine& options, std::size_t figureFrames) {
    // The budget is one frame at 60 Hz, about 16.7 ms; figureFrames caps how many frames the
    // figures keep.
    auto renderer = std::make_unique<HostRenderer>(options, 1000.0 / 60.0, figureFrames);
    EXPECT_EQ(renderer->LoadFont().Message(), "");
    EXPECT_EQ(renderer->MakeStack().Message(), "");
    return renderer;
  }

  // `count` frames drawn and shown, each said to have taken 1 ms.
  static void Frames(HostRenderer& renderer, Engine& engine, Window& window, glm::ivec2 size, int count,
                     bool paused) {
    for (int i = 0; i < count; ++i) {
      window.PollEvents();
      renderer.Draw(engine, size, false);
      window.Swap();
      FrameSample timing;
      // A made-up time, so these two figures do not depend on the machine's speed.
      timing.intervalMs = timing.workMs = 1.0;
      renderer.AddFrame(timing, paused);
    }
  }

  // The tests hold their renderers as locals, which go before this window and its GL context.
  std::unique_ptr<Window> window_;
  glm::ivec2 size_{0};
  test::SceneHarness h_;
};

TEST_F(HostRendererTest, TheFiguresKeepTheFramesTheGameRanUpToTheirLimit) {
  CommandLine options;
  const std::unique_ptr<HostRenderer> renderer = Ready(options, 3);
  EXPECT_FALSE(renderer->Stats().Renderer().empty()) << "the figures name the renderer";
  FrameSample timing;
  timing.intervalMs = 20.0;
  timing.workMs = 5.0;
  timing.swapMs = 2.0;
  // The result tells whether the frame was kept in the figures.
  EXPECT_FALSE(renderer->AddFrame(timing, /*paused=*/true));
  EXPECT_EQ(renderer->Stats().Count(), 0u) << "the pause panel's frames are not the race's";
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(renderer->AddFrame(timing, false)) << i;
  EXPECT_FALSE(renderer->AddFrame(timing, false)) << "one past the limit";
  EXPECT_EQ(renderer->Stats().Count(), 3u);
  EXPECT_DOUBLE_EQ(renderer->Stats().IntervalMedianMs(), 20.0);
  EXPECT_DOUBLE_EQ(renderer->Stats().WorkMedianMs(), 5.0);
  EXPECT_DOUBLE_EQ(renderer->Stats().SwapMedianMs(), 2.0);
  EXPECT_FLOAT_EQ(renderer->Stats().LastRenderScale(), WorldTarget::kMinScale) << "where the scale starts";

  // Started again, they keep the frame added next and the ones after it.
  renderer->RestartFigures();
  EXPECT_EQ(renderer->Stats().Count(), 3u) << "nothing is dropped before the next frame";
  // This frame clears the old three and becomes the first of a new run, with the limit counted
  // afresh.
  EXPECT_TRUE(renderer->AddFrame(timing, false));
  EXPECT_EQ(renderer->Stats().Count(), 1u);
  EXPECT_FALSE(renderer->Stats().Renderer().empty());
  EXPECT_TRUE(renderer->AddFrame(timing, false));
  EXPECT_EQ(renderer->Stats().Count(), 2u) << "restarted once";
}

TEST_F(HostRendererTest, TheDrawnFramesPickTheScaleAndTheSmoothing) {
  // Frames far inside their budget: the controller climbs from the lowest scale without smoothing, but only
  // on what the race's frames took.
  CommandLine options;
  const std::unique_ptr<HostRenderer> renderer = Ready(options, HostRenderer::kEveryFrame);
  // A budget of a second leaves room to climb even where drawing is slow.
  renderer->SetFrameBudget(1000.0);
  Frames(*renderer, h_.engine(), *window_, size_, 60, /*paused=*/true);
  EXPECT_FLOAT_EQ(renderer->Scale(), WorldTarget::kMinScale);
  EXPECT_EQ(renderer->LastAntiAliasing(), AntiAliasing::Off);
  Frames(*renderer, h_.engine(), *window_, size_, 100, /*paused=*/false);
  EXPECT_GT(renderer->Scale(), WorldTarget::kMinScale);
  EXPECT_GT(renderer->Stats().MedianDrawCalls(), 0);

  // A fixed scale stays through a new budget; the command line's word on smoothing is kept.
  options.renderScale = 0.7;
  options.antiAliasing = false;
  const std::unique_ptr<HostRenderer> fixed = Ready(options, HostRenderer::kEveryFrame);
  // The same roomy budget that let the scale climb above must not move a fixed one.
  fixed->SetFrameBudget(1000.0);
  Frames(*fixed, h_.engine(), *window_, size_, 10, false);
  EXPECT_FLOAT_EQ(fixed->Scale(), 0.7f);
  EXPECT_EQ(fixed->LastAntiAliasing(), AntiAliasing::Off);
  EXPECT_FLOAT_EQ(fixed->Stats().LastRenderScale(), 0.7f);
  options.antiAliasing = true;
  const std::unique_ptr<HostRenderer> smoothed = Ready(options, HostRenderer::kEveryFrame);
  Frames(*smoothed, h_.engine(), *window_, size_, 1, false);
  // The test leaves open which kind of smoothing is used; one frame is enough because the command
  // line decides.
  EXPECT_NE(smoothed->LastAntiAliasing(), AntiAliasing::Off);
  EXPECT_EQ(smoothed->Stats().LastAntiAliasing(), smoothed->LastAntiAliasing());
}

}  // namespace
}  // namespace sr
