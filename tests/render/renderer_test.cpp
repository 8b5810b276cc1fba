#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <glm/ext/matrix_transform.hpp>
#include <memory>
#include <string>

#include "render/font.h"
#include "render/mesh_builder.h"
#include "render/renderer_2d.h"
#include "render/renderer_3d.h"
#include "render/screenshot.h"
#include "render/test_card.h"
#include "render/texture.h"
#include "render/window.h"

namespace sr {
namespace {

// One window for the whole suite; CI runs it under xvfb-run, a machine without a display skips it.
class RenderWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    WindowSettings settings;
    settings.vsync = false;
    settings.resizable = false;
    settings.depthBuffer = true;  // the world is drawn straight into the window
    // Kept for each test to fail with: an assertion failing here only skips the suite's tests, and ctest
    // counts skipped tests as passed.
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer3D> world;
    std::unique_ptr<Renderer2D> ui;
    std::unique_ptr<Font> font;
    Status made = Window::Open(settings).TakeInto(window);
    if (made) made = Renderer3D::Create().TakeInto(world);
    if (made) made = Renderer2D::Create().TakeInto(ui);
    if (made) made = Font::LoadDefault().TakeInto(font);
    if (!made) setUpError_ = made.Message();
    window_ = window.release();
    world_ = world.release();
    ui_ = ui.release();
    font_ = font.release();
  }
  static void TearDownTestSuite() {
    // GL objects go before their context.
    delete font_;
    delete ui_;
    delete world_;
    delete window_;
    font_ = nullptr;
    ui_ = nullptr;
    world_ = nullptr;
    window_ = nullptr;
  }
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; run under xvfb-run";
    ASSERT_EQ(setUpError_, "");
    window_->PollEvents();
    size_ = window_->DrawableSize();
  }

  static std::string setUpError_;
  static Window* window_;
  static Renderer3D* world_;
  static Renderer2D* ui_;
  static Font* font_;
  glm::ivec2 size_{0};
};
std::string RenderWindow::setUpError_;
Window* RenderWindow::window_ = nullptr;
Renderer3D* RenderWindow::world_ = nullptr;
Renderer2D* RenderWindow::ui_ = nullptr;
Font* RenderWindow::font_ = nullptr;

bool Near(glm::u8vec4 pixel, glm::vec3 colour, int tolerance) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(static_cast<int>(pixel[c]) - static_cast<int>(colour[c] * 255.0f + 0.5f)) > tolerance)
      return false;
  return true;
}

TEST_F(RenderWindow, OpensAPortraitCoreContext) {
  EXPECT_EQ(window_->WindowSize(), glm::ivec2(540, 960));
  EXPECT_GE(size_.x, 540);
  EXPECT_NEAR(static_cast<float>(size_.y) / static_cast<float>(size_.x), 960.0f / 540.0f, 0.01f);
  int major = 0, minor = 0;
  ASSERT_EQ(std::sscanf(window_->GlVersion().c_str(), "%d.%d", &major, &minor), 2) << window_->GlVersion();
  EXPECT_GE(major * 10 + minor, 33) << window_->GlVersion();
}

TEST_F(RenderWindow, ScreenshotShowsSkyWorldRectAndTextWhereTheyWereDrawn) {
  const glm::vec3 sky(0.2f, 0.4f, 0.9f);
  Environment& env = world_->Env();
  const Environment saved = env;
  env.skyZenith = env.skyHorizon = env.skyBelowHorizon = sky;
  env.sunGlow = 0.0f;
  env.sunDirection = glm::normalize(glm::vec3(0.0f, 0.5f, -1.0f));  // behind the camera: no sun disc in view

  Camera camera;
  camera.aspect = static_cast<float>(size_.x) / static_cast<float>(size_.y);
  camera.position = {0.0f, 2.0f, -5.0f};
  camera.LookAt({0.0f, 1.0f, 5.0f});
  const Mesh box(MeshBuilder().AddBox({2, 2, 2}, glm::vec4(1)).Data());

  world_->BeginFrame(camera, size_);
  world_->DrawGround(0.0f, {0.3f, 0.7f, 0.3f, 1.0f});
  world_->Draw(box, glm::translate(glm::mat4(1.0f), {0.0f, 1.0f, 2.0f}), {1.0f, 0.1f, 0.1f, 1.0f});
  world_->EndFrame();
  // The box, the sky's and the ground's backdrops, the clouds' patches, the sun's disc.
  EXPECT_LE(world_->DrawCalls(), 8);

  // UI in pixels from the bottom-left: a green block near that corner, white text on a black panel above it.
  const glm::vec3 green(0.0f, 1.0f, 0.0f);
  ui_->Begin(size_);
  ui_->DrawRect({{10.0f, 10.0f}, {60.0f, 40.0f}}, glm::vec4(green, 1.0f));
  const ScreenRect panel{{20.0f, 100.0f}, {300.0f, 80.0f}};
  ui_->DrawRect(panel, {0, 0, 0, 1}, 12.0f);
  TextStyle style;
  style.size = 48.0f;
  style.baseline = TextBaseline::Middle;
  ui_->DrawText(*font_, "<color=#FFFFFF>HELLO</color>", panel.position + glm::vec2(16.0f, 40.0f), style);
  ui_->End();
  EXPECT_EQ(ui_->DrawCalls(), 2);  // the two rectangles in one draw, the text in another

  const PixelImage shot = Screenshot::Capture(size_);
  env = saved;
  window_->Swap();
  ASSERT_EQ(shot.width, size_.x);
  ASSERT_EQ(shot.height, size_.y);

  EXPECT_TRUE(Near(shot.At(size_.x / 2, 4), sky, 3)) << glm::ivec4(shot.At(size_.x / 2, 4)).r;
  EXPECT_TRUE(Near(shot.At(40, shot.height - 30), green, 1));  // bottom-left in GL is bottom-left in the file
  const glm::u8vec4 middle = shot.At(size_.x / 2, size_.y / 2);
  EXPECT_GT(middle.r, 2 * middle.g);  // the red box fills the middle
  EXPECT_GT(middle.r, 120);
  const glm::u8vec4 below = shot.At(size_.x / 2, size_.y - 40);
  EXPECT_GT(below.g, below.r);  // ground under the box
  EXPECT_GT(below.g, below.b);

  int bright = 0, dark = 0;
  for (int y = shot.height - 180; y < shot.height - 100; ++y)
    for (int x = 36; x < 300; ++x) {
      const glm::u8vec4 p = shot.At(x, y);
      if (p.r > 200 && p.g > 200 && p.b > 200) ++bright;
      if (p.r < 20 && p.g < 20 && p.b < 20) ++dark;
    }
  EXPECT_GT(bright, 500);  // the letters
  EXPECT_GT(dark, 2000);   // the panel between them
  // The panel's rounded corner is cut away: the pixel there shows the ground like the one just below the
  // panel.
  const glm::u8vec4 ground = shot.At(22, shot.height - 96);
  EXPECT_TRUE(Near(shot.At(22, shot.height - 102), glm::vec3(ground) / 255.0f, 3));
  EXPECT_TRUE(Near(shot.At(40, shot.height - 120), glm::vec3(0.0f), 1));
}

// The sky and the ground are mostly drawn per vertex of a grid, with per-pixel patches around the clouds
// and the sun; the whole picture must stay what the per-pixel shader draws everywhere, seams included.
TEST_F(RenderWindow, TheBackdropLooksLikeTheSkyDrawnPerPixel) {
  Camera camera;
  camera.aspect = static_cast<float>(size_.x) / static_cast<float>(size_.y);
  camera.position = {0.0f, 5.0f, -10.0f};
  // Towards the low sun, with two clouds and the far haze in view.
  camera.LookAt(camera.position + glm::vec3(0.2f, -0.05f, 1.0f));
  const auto draw = [&](bool exact) {
    world_->SetExactSky(exact);
    world_->BeginFrame(camera, size_);
    world_->DrawGround(0.0f, {0.3f, 0.6f, 0.24f, 1.0f});
    world_->EndFrame();
    world_->SetExactSky(false);
    PixelImage shot = Screenshot::Capture(size_);
    window_->Swap();
    return shot;
  };
  const PixelImage exact = draw(true), backdrop = draw(false);
  ASSERT_EQ(exact.rgba.size(), backdrop.rgba.size());
  int worst = 0, off = 0, sunlit = 0;
  for (int y = 0; y < exact.height; ++y)
    for (int x = 0; x < exact.width; ++x) {
      const glm::ivec4 a(exact.At(x, y)), b(backdrop.At(x, y));
      const int difference = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      worst = std::max(worst, difference);
      off += difference > 2 ? 1 : 0;
      sunlit += a.r > 250 && a.g > 240 ? 1 : 0;
    }
  EXPECT_GT(sunlit, 20) << "the sun's disc is in view";
  EXPECT_LE(worst, 8);  // a pixel row at the horizon, where the ground melts into the sky
  EXPECT_LT(off, exact.width * exact.height / 200);
}

// The grid lines are strips of their own over the ground: they must lie every kGroundGridSpacing metres
// in both directions, a fifth darker than the grass between them, and stay behind whatever stands on
// the ground.
TEST_F(RenderWindow, TheGroundsGridLinesLieOnTheGridBehindTheProps) {
  Camera camera;
  camera.aspect = static_cast<float>(size_.x) / static_cast<float>(size_.y);
  camera.position = {1.0f, 6.0f, -6.0f};
  camera.LookAt({1.0f, 0.0f, 6.0f});
  const Mesh post(MeshBuilder().AddBox({1.0f, 1.0f, 1.0f}, glm::vec4(1.0f, 0.0f, 1.0f, 1.0f)).Data());
  world_->BeginFrame(camera, size_);
  world_->DrawGround(0.0f, {0.3f, 0.6f, 0.24f, 1.0f});
  world_->Draw(post, glm::translate(glm::mat4(1.0f), {0.0f, 0.5f, 2.0f}));
  world_->EndFrame();
  const PixelImage shot = Screenshot::Capture(size_);
  window_->Swap();
  const auto green = [&](const glm::vec3& point) {
    const glm::vec4 clip = camera.ViewProjection() * glm::vec4(point, 1.0f);
    const glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(size_);
    return static_cast<int>(
        shot.At(static_cast<int>(pixel.x), shot.height - 1 - static_cast<int>(pixel.y)).g);
  };
  struct Case {
    glm::vec3 onLine, between;
  };
  for (const Case c : {Case{{0.0f, 0.0f, 6.0f}, {2.0f, 0.0f, 6.0f}},      // a line along the track
                       Case{{4.0f, 0.0f, 7.0f}, {2.0f, 0.0f, 7.0f}},      // its neighbour
                       Case{{1.0f, 0.0f, 4.0f}, {1.0f, 0.0f, 6.0f}},      // a line across the track
                       Case{{2.0f, 0.0f, 8.0f}, {2.0f, 0.0f, 10.0f}}}) {  // the next one out
    const int line = green(c.onLine), grass = green(c.between);
    EXPECT_NEAR(static_cast<double>(line) / grass, 0.82, 0.04)
        << "line at " << c.onLine.x << ", " << c.onLine.z;
  }
  // The prop stands over the line at x = 0: its face shows, not the line.
  const glm::vec4 clip = camera.ViewProjection() * glm::vec4(0.0f, 0.5f, 1.5f, 1.0f);
  const glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(size_);
  const glm::u8vec4 face = shot.At(static_cast<int>(pixel.x), shot.height - 1 - static_cast<int>(pixel.y));
  EXPECT_TRUE(face.r > 100 && face.g < 60) << "the prop's magenta face";
}

TEST_F(RenderWindow, OnlyTheFrontOfAOneSidedQuadIsDrawn) {
  const Mesh quad(MeshBuilder().AddQuad({40, 40}, glm::vec4(1)).Data());  // faces up
  struct Case {
    float cameraY;
    bool visible;
  };
  for (const Case c : {Case{6.0f, true}, Case{-6.0f, false}}) {
    Camera camera;
    camera.aspect = static_cast<float>(size_.x) / static_cast<float>(size_.y);
    camera.position = {0.0f, c.cameraY, 0.0f};
    camera.LookAt({0.0f, 0.0f, 0.01f});
    world_->BeginFrame(camera, size_);
    world_->Draw(quad, glm::mat4(1.0f), {1.0f, 0.0f, 1.0f, 1.0f});
    world_->EndFrame();
    const glm::u8vec4 centre = Screenshot::Capture(size_).At(size_.x / 2, size_.y / 2);
    window_->Swap();
    EXPECT_EQ(centre.r > 100 && centre.g < 60, c.visible) << "camera at y " << c.cameraY;
  }
}

TEST_F(RenderWindow, ImagesAndFillsLandWhereAsked) {
  // A 2x2 picture: red and green on the top row, blue and white below.
  const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  const Texture picture(2, 2, TextureFormat::Rgba8, pixels, false);
  const glm::vec4 yellow(1, 1, 0, 1);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ui_->Begin(size_);
  ui_->DrawImage(picture, {{0.0f, 0.0f}, {200.0f, 200.0f}});
  ui_->DrawFilledRect({{0.0f, 300.0f}, {400.0f, 40.0f}}, 0.25f, BarOrigin::Right, yellow);
  ui_->DrawFilledRect({{0.0f, 400.0f}, {400.0f, 40.0f}}, 7.0f, BarOrigin::Left, yellow);  // clamped to full
  ui_->DrawFilledRect({{0.0f, 500.0f}, {400.0f, 40.0f}}, std::nanf(""), BarOrigin::Left, yellow);
  ui_->End();
  const PixelImage shot = Screenshot::Capture(size_);
  window_->Swap();

  const auto at = [&](int x, int yUp) { return shot.At(x, shot.height - 1 - yUp); };
  EXPECT_TRUE(Near(at(50, 150), {1, 0, 0}, 1));
  EXPECT_TRUE(Near(at(150, 150), {0, 1, 0}, 1));
  EXPECT_TRUE(Near(at(50, 50), {0, 0, 1}, 1));
  EXPECT_TRUE(Near(at(150, 50), {1, 1, 1}, 1));

  EXPECT_TRUE(Near(at(380, 320), {1, 1, 0}, 1));
  EXPECT_TRUE(Near(at(280, 320), {0, 0, 0}, 1));
  EXPECT_TRUE(Near(at(5, 420), {1, 1, 0}, 1));
  EXPECT_TRUE(Near(at(395, 420), {1, 1, 0}, 1));
  EXPECT_TRUE(Near(at(410, 420), {0, 0, 0}, 1));
  EXPECT_TRUE(Near(at(5, 520), {0, 0, 0}, 1));
}

TEST_F(RenderWindow, TestCardStaysUnderTheDrawCallBudgetAndSavesAPicture) {
  const TestCard card;
  card.Draw(*world_, *ui_, *font_, size_, 0.4f);
  EXPECT_LT(world_->DrawCalls() + ui_->DrawCalls(), 100);
  EXPECT_LE(world_->DrawCalls(), 16);  // hundreds of sleepers and bricks, instanced

  const std::string path = "/tmp/render_demo.png";
  std::filesystem::remove(path);
  const PixelImage shot = Screenshot::Capture(size_);
  ASSERT_TRUE(Screenshot::WritePng(path, shot));
  window_->Swap();
  EXPECT_GT(std::filesystem::file_size(path), 10000u);
  const glm::u8vec4 top = shot.At(size_.x / 2, 2);
  EXPECT_GT(top.b, top.r);  // sky above the HUD
}

}  // namespace
}  // namespace sr
