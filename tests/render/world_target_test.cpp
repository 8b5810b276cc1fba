#include "render/world_target.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <glm/gtx/component_wise.hpp>

#include "render/screenshot.h"
#include "render/window.h"
#include "render/world_frames.h"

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

// A hidden window of the default size, to draw into and read back.
class HiddenWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; run under xvfb-run";
    WindowSettings settings;
    settings.vsync = false;
    settings.resizable = false;
    ASSERT_EQ(Window::Open(settings).TakeInto(window_).Message(), "");
    size_ = window_->DrawableSize();
  }

  std::unique_ptr<Window> window_;
  glm::ivec2 size_{0};
};

// The world drawn into the target is a staircase, the crudest edge there is.
class WorldTargetWindow : public HiddenWindow {
 protected:
  void SetUp() override {
    HiddenWindow::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(WorldTarget::Create().TakeInto(target_).Message(), "");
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

  std::unique_ptr<WorldTarget> target_;
};

TEST_F(WorldTargetWindow, TheEdgeFilterSmoothsStairsAtEveryScale) {
  EXPECT_EQ(Blended(1.0f, AntiAliasing::Off), 0);  // copied pixel for pixel: hard steps
  EXPECT_GT(Blended(1.0f, AntiAliasing::EdgeFilter), (size_.x - 20) / 2);
  EXPECT_GT(Blended(0.5f, AntiAliasing::EdgeFilter), (size_.x - 20) / 2);
  // Multisampling is not cheap in a software renderer: it falls back to the filter instead of nothing.
  if (!target_->MultisampleAvailable()) {
    EXPECT_GT(Blended(0.75f, AntiAliasing::Multisample), (size_.x - 20) / 2);
  }
}

TEST_F(WorldTargetWindow, TheWorldReachesTheWindowInItsOwnColours) {
  // Red, green and blue apart, so a copy that swaps two of them shows; the fast copies of a software
  // rasteriser are where that has happened.
  const glm::u8vec4 orange(230, 128, 26, 255);
  for (const float scale : {0.5f, 0.75f, 1.0f}) {
    for (const AntiAliasing mode : {AntiAliasing::Off, AntiAliasing::EdgeFilter}) {
      const glm::ivec2 worldSize = target_->Begin(size_, scale, mode);
      glViewport(0, 0, worldSize.x, worldSize.y);
      glClearColor(orange.r / 255.0f, orange.g / 255.0f, orange.b / 255.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      target_->Present();
      const PixelImage shot = Screenshot::Capture(size_);
      const glm::ivec2 corner(shot.width - 4, shot.height - 4);
      for (const glm::ivec2 at : {corner / 2, glm::ivec2(3, 3), corner}) {
        const glm::ivec4 seen(shot.At(at.x, at.y));
        EXPECT_LE(glm::compMax(glm::abs(seen - glm::ivec4(orange))), 1)
            << "scale " << scale << ", filter " << (mode == AntiAliasing::EdgeFilter) << ", at " << at.x
            << "," << at.y << ": " << seen.r << " " << seen.g << " " << seen.b;
      }
    }
  }
}

TEST_F(WorldTargetWindow, ScalesOutsideTheRangeAreClamped) {
  EXPECT_EQ(target_->Begin(size_, 0.1f, AntiAliasing::Off), size_ / 2);
  target_->Present();
  EXPECT_EQ(target_->Begin(size_, 3.0f, AntiAliasing::Off), size_);
  target_->Present();
}

// Each frame's world is one flat colour and its UI a square in the corner.
class WorldFramesWindow : public HiddenWindow {
 protected:
  void SetUp() override {
    HiddenWindow::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(WorldFrames::Create().TakeInto(frames_).Message(), "");
  }
  void TearDown() override { frames_.reset(); }

  // Draws a frame whose world is `red` parts red and returns the red seen in the middle of the window;
  // the UI's square must be on top whichever world shows.
  int Frame(int red, float scale, bool showCurrent, glm::ivec2 drawable) {
    frames_->Draw(
        drawable, scale, AntiAliasing::Off, showCurrent,
        [&](glm::ivec2 worldSize) {
          glViewport(0, 0, worldSize.x, worldSize.y);
          glClearColor(static_cast<float>(red) / 255.0f, 0.0f, 0.0f, 1.0f);
          glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        },
        [&] {
          glEnable(GL_SCISSOR_TEST);
          glScissor(0, 0, 8, 8);
          glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
          glClear(GL_COLOR_BUFFER_BIT);
          glDisable(GL_SCISSOR_TEST);
        });
    GLint bound = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0) << "the window stays bound for what is drawn after the frame";
    const PixelImage shot = Screenshot::Capture(drawable);
    EXPECT_EQ(shot.At(2, shot.height - 3), glm::u8vec4(0, 0, 255, 255)) << "the UI of this very frame";
    return shot.At(shot.width / 2, shot.height / 2).r;
  }

  std::unique_ptr<WorldFrames> frames_;
};

TEST_F(WorldFramesWindow, ASoftwareRasteriserShowsTheWorldAFrameLateUnlessAskedForTheCurrentOne) {
  ASSERT_TRUE(frames_->Overlaps()) << "the tests run on Mesa's software renderer";
  EXPECT_EQ(Frame(40, 0.5f, false, size_), 40) << "nothing earlier to show: this frame's world";
  EXPECT_EQ(Frame(80, 0.5f, false, size_), 40);
  EXPECT_EQ(Frame(120, 0.5f, false, size_), 80);
  EXPECT_EQ(Frame(160, 0.5f, true, size_), 160) << "a screenshot's frame";
  EXPECT_EQ(Frame(200, 0.5f, false, size_), 160) << "the image just shown, once more";
  // A new window size leaves no image for the next frame; a change of scale shows the last image at its
  // own, the full scale's too.
  EXPECT_EQ(Frame(20, 0.5f, false, size_ - glm::ivec2(2)), 20);
  EXPECT_EQ(Frame(60, 1.0f, false, size_), 60);
  EXPECT_EQ(Frame(100, 0.7f, false, size_), 60);
  EXPECT_EQ(Frame(140, 0.5f, false, size_), 100);

  frames_->SetOverlap(false);
  EXPECT_EQ(Frame(180, 0.5f, false, size_), 180);
}

}  // namespace
}  // namespace sr
