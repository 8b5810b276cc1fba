#include "render/render_stack.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "render/font.h"
#include "render/renderer_3d.h"
#include "render/scene_drawer.h"
#include "render/screenshot.h"
#include "render/window.h"
#include "support/scene_harness.h"

namespace sr {
namespace {

// Rails, a racer and a line of text over them: meshes, shaders, the world's targets and the font's atlas.
constexpr const char* kScene = R"({"entities": [
  {"name": "Rail", "components": [{"type": "RailSpline", "points": [[0, 1, 0], [0, 1, 60]]}]},
  {"name": "Player", "position": [0, 1, 2], "components": [{"type": "Appearance", "mesh": "Racer"}]},
  {"name": "Hud", "components": [{"type": "Canvas"},
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
   "children": [
    {"name": "Caption", "components": [{"type": "RectTransform", "anchoredPosition": [0, 600], "sizeDelta": [900, 200]},
        {"type": "Text", "text": "LEVEL 7", "fontSize": 120, "bold": true}]}]}
]})";

int TextPixels(const PixelImage& shot) {
  int white = 0;
  for (int y = 0; y < shot.height / 3; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const glm::u8vec4 p = shot.At(x, y);
      white += p.r > 240 && p.g > 240 && p.b > 240 ? 1 : 0;
    }
  return white;
}

// What a browser's host does when its context comes back: the whole stack dropped and made again. The new
// one must draw the same frame, text included, from nothing the old one left.
TEST(RenderStack, AStackMadeAgainDrawsTheSameFrame) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; run under xvfb-run";
  WindowSettings settings;
  settings.vsync = false;
  settings.resizable = false;
  std::unique_ptr<Window> window;
  ASSERT_EQ(Window::Open(settings).TakeInto(window).Message(), "");
  std::unique_ptr<Font> font;
  ASSERT_EQ(Font::LoadDefault().TakeInto(font).Message(), "");
  test::SceneHarness h;
  const glm::ivec2 size = window->DrawableSize();
  h.engine().GetInput().SetScreenSize(size);
  h.LoadScene(kScene);
  h.Step();

  const auto frame = [&](RenderStack& stack) {
    window->PollEvents();
    stack.Draw(h.engine(), size, 1.0f, AntiAliasing::Off, true);
    PixelImage shot = Screenshot::Capture(size);
    window->Swap();
    return shot;
  };
  // The world's own draws, to see that the stack's figure counts the copy to the window and the UI too.
  int worldDraws = 0;
  {
    std::unique_ptr<Renderer3D> world;
    ASSERT_EQ(Renderer3D::Create().TakeInto(world).Message(), "");
    SceneDrawer().DrawWorld(h.engine(), *world, size);
    worldDraws = world->DrawCalls();
  }
  std::unique_ptr<RenderStack> stack;
  ASSERT_EQ(RenderStack::Create(*font).TakeInto(stack).Message(), "");
  const PixelImage first = frame(*stack);
  EXPECT_GE(stack->DrawCalls(), worldDraws + 2);
  stack.reset();
  ASSERT_EQ(RenderStack::Create(*font).TakeInto(stack).Message(), "");
  const PixelImage again = frame(*stack);
  EXPECT_GT(TextPixels(first), 500) << "the caption is drawn";
  EXPECT_EQ(first.rgba, again.rgba);
  stack.reset();
}

}  // namespace
}  // namespace sr
