#include "render/gpu_frame_timer.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "render/window.h"

namespace sr {
namespace {

// Mesa's software renderer has timer queries (GL 3.3): each frame's result comes back, oldest first, with
// the quality it was drawn at, and a frame begun while every query is in flight goes untimed.
TEST(GpuFrameTimer, GivesEachTimedFrameBackOnceWithItsQuality) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; run under xvfb-run";
  WindowSettings settings;
  settings.vsync = false;
  settings.resizable = false;
  std::unique_ptr<Window> window;
  ASSERT_EQ(Window::Open(settings).TakeInto(window).Message(), "");
  std::unique_ptr<GpuFrameTimer> timer = GpuFrameTimer::Create();
  ASSERT_NE(timer, nullptr) << "no timer queries on this driver";
  std::unique_ptr<GpuFrameTimer> another = GpuFrameTimer::Create();
  // A fresh context's first query may come back as a clock reading (llvmpipe does): not a frame's time.
  timer->Begin({1.0f, false});
  glClear(GL_COLOR_BUFFER_BIT);
  timer->End();
  glFinish();
  for (const GpuFrameTimer::Result& first : timer->Collect()) EXPECT_LT(first.ms, GpuFrameTimer::kLongestMs);

  // One more frame than there are queries, none collected meanwhile: the last goes untimed.
  for (int frame = 0; frame <= GpuFrameTimer::kQueries; ++frame) {
    timer->Begin({0.5f + 0.1f * static_cast<float>(frame), frame % 2 == 1});
    glClearColor(0.1f * static_cast<float>(frame), 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    timer->End();
  }
  glFinish();
  std::vector<GpuFrameTimer::Result> results = timer->Collect();
  ASSERT_EQ(results.size(), static_cast<std::size_t>(GpuFrameTimer::kQueries));
  for (std::size_t i = 0; i < results.size(); ++i) {
    EXPECT_FLOAT_EQ(results[i].drawnWith.scale, 0.5f + 0.1f * static_cast<float>(i)) << i;
    EXPECT_EQ(results[i].drawnWith.antiAliased, i % 2 == 1) << i;
    EXPECT_GE(results[i].ms, 0.0) << i;
    EXPECT_LT(results[i].ms, GpuFrameTimer::kLongestMs) << i;
  }
  EXPECT_TRUE(timer->Collect().empty()) << "each result once";

  // The queries are free again; the other timer's own are untouched by this one's.
  timer->Begin({1.0f, false});
  timer->End();
  another->Begin({0.7f, true});
  another->End();
  glFinish();
  EXPECT_EQ(timer->Collect().size(), 1u);
  timer.reset();
  const std::vector<GpuFrameTimer::Result>& other = another->Collect();
  ASSERT_EQ(other.size(), 1u);
  EXPECT_FLOAT_EQ(other[0].drawnWith.scale, 0.7f);
}

}  // namespace
}  // namespace sr
