#include "render/world_frames.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "render/screenshot.h"
#include "render/window.h"

namespace sr {
namespace {

// A hidden window; each frame's world is one flat colour and its UI a square in the corner.
class WorldFramesWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; run under xvfb-run";
    WindowSettings settings;
    settings.vsync = false;
    settings.resizable = false;
    ASSERT_EQ(Window::Open(settings).TakeInto(window_).Message(), "");
    ASSERT_EQ(WorldFrames::Create().TakeInto(frames_).Message(), "");
    size_ = window_->DrawableSize();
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

  std::unique_ptr<Window> window_;
  std::unique_ptr<WorldFrames> frames_;
  glm::ivec2 size_{0};
};

TEST_F(WorldFramesWindow, ASoftwareRasteriserShowsTheWorldAFrameLateUnlessAskedForTheCurrentOne) {
  ASSERT_TRUE(frames_->Overlaps()) << "the tests run on Mesa's software renderer";
  EXPECT_EQ(Frame(40, 0.5f, false, size_), 40) << "nothing earlier to show: this frame's world";
  EXPECT_EQ(Frame(80, 0.5f, false, size_), 40);
  EXPECT_EQ(Frame(120, 0.5f, false, size_), 80);
  EXPECT_EQ(Frame(160, 0.5f, true, size_), 160) << "a screenshot's frame";
  EXPECT_EQ(Frame(200, 0.5f, false, size_), 160) << "the image just shown, once more";
  // A new window size, or a world drawn straight to the window, leaves no image for the next frame.
  EXPECT_EQ(Frame(20, 0.5f, false, size_ - glm::ivec2(2)), 20);
  EXPECT_EQ(Frame(60, 1.0f, false, size_), 60);
  EXPECT_EQ(Frame(100, 0.7f, false, size_), 100);
  EXPECT_EQ(Frame(140, 0.5f, false, size_), 100) << "a change of scale shows the last image at its own";

  frames_->SetOverlap(false);
  EXPECT_EQ(Frame(180, 0.5f, false, size_), 180);
}

}  // namespace
}  // namespace sr
