#include "render/world_target.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "render/screenshot.h"
#include "render/window.h"

namespace sr {
namespace {

TEST(WorldTarget, TheWindowFitsTheLargestPortraitInTheUsableArea) {
  struct Case {
    glm::ivec2 area, expected;
  };
  const Case cases[] = {
      {{1280, 720}, {405, 720}},    // a landscape laptop screen: the height decides
      {{1920, 1050}, {585, 1040}},  // a task bar takes some of the height
      {{1200, 2000}, {1125, 2000}},
      {{540, 960}, {540, 960}},
      {{100, 2000}, {99, 176}},  // a narrow strip: the width decides
      {{0, 0}, {9, 16}},         // nothing reported: still a window
  };
  for (const Case& c : cases)
    EXPECT_EQ(Window::FitPortrait(c.area), c.expected) << c.area.x << "x" << c.area.y;
}

TEST(WorldTarget, MultisamplesOnlyWhereTheHardwareDoesIt) {
  EXPECT_FALSE(WorldTarget::MultisampleIsCheap("llvmpipe (LLVM 15.0.6, 256 bits)", 8));
  EXPECT_FALSE(WorldTarget::MultisampleIsCheap("Google SwiftShader", 4));
  EXPECT_FALSE(WorldTarget::MultisampleIsCheap("Mali-G78", 2));
  EXPECT_TRUE(WorldTarget::MultisampleIsCheap("Mali-G78", 4));
}

// A hidden window; the world drawn into the target is a staircase, the crudest edge there is.
class WorldTargetWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; run under xvfb-run";
    WindowSettings settings;
    settings.vsync = false;
    settings.resizable = false;
    ASSERT_EQ(Window::Open(settings).TakeInto(window_).Message(), "");
    ASSERT_EQ(WorldTarget::Create().TakeInto(target_).Message(), "");
    size_ = window_->DrawableSize();
  }
  void TearDown() override { target_.reset(); }

  // Black, with white below a 45-degree line through the bottom-left corner, one pixel step a row.
  static void DrawStaircase(glm::ivec2 size) {
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (int y = 0; y < size.y; ++y) {
      glScissor(0, y, std::min(y, size.x), 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
  }

  // Pixels along the staircase that are neither black nor white.
  int Blended(float scale, AntiAliasing mode) {
    const glm::ivec2 worldSize = target_->Begin(size_, scale, mode);
    EXPECT_EQ(worldSize, glm::ivec2(glm::round(glm::vec2(size_) * std::clamp(scale, 0.5f, 1.0f))));
    DrawStaircase(worldSize);
    target_->Present();
    GLint bound = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0) << "the UI draws on the window next";
    const PixelImage shot = Screenshot::Capture(size_);
    int blended = 0;
    for (int row = 10; row < size_.x - 10; ++row) {
      const glm::u8vec4 p = shot.At(row, shot.height - 1 - row);  // on the diagonal
      blended += p.r > 40 && p.r < 215 ? 1 : 0;
    }
    return blended;
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<WorldTarget> target_;
  glm::ivec2 size_{0};
};

TEST_F(WorldTargetWindow, TheEdgeFilterSmoothsStairsAtEveryScale) {
  EXPECT_EQ(Blended(1.0f, AntiAliasing::Off), 0);  // straight to the window: hard steps
  EXPECT_GT(Blended(1.0f, AntiAliasing::EdgeFilter), (size_.x - 20) / 2);
  EXPECT_GT(Blended(0.5f, AntiAliasing::EdgeFilter), (size_.x - 20) / 2);
  // Multisampling is not cheap in a software renderer: it falls back to the filter instead of nothing.
  if (!target_->MultisampleAvailable()) {
    EXPECT_GT(Blended(0.75f, AntiAliasing::Multisample), (size_.x - 20) / 2);
  }
}

TEST_F(WorldTargetWindow, ScalesOutsideTheRangeAreClamped) {
  EXPECT_EQ(target_->Begin(size_, 0.1f, AntiAliasing::Off), size_ / 2);
  target_->Present();
  EXPECT_EQ(target_->Begin(size_, 3.0f, AntiAliasing::Off), size_);
  target_->Present();
}

}  // namespace
}  // namespace sr
