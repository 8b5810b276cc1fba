#include "app/hosts/canvas_fit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sr {
namespace {

TEST(CanvasFit, TheCanvasFollowsTheScaleDownToOnePixelACssPixel) {
  struct Case {
    glm::ivec2 screen;
    double ratio;
    float scale;
    glm::ivec2 canvas;
    float worldScale;
  } cases[] = {
      {{1080, 1920}, 3.0, 1.0f, {1080, 1920}, 1.0f},
      {{1080, 1920}, 3.0, 0.5f, {540, 960}, 1.0f},  // all of the scale in the canvas: no scale-up of its own
      {{1080, 1920}, 3.0, 0.7f, {756, 1344}, 1.0f},
      {{1920, 1080}, 3.0, 0.5f, {960, 540}, 1.0f},  // the phone turned
      {{720, 1280}, 2.0, 0.5f, {360, 640}, 1.0f},   // one canvas pixel a CSS pixel: the limit
      {{684, 1216}, 1.9, 0.5f, {360, 640}, 0.95f},  // past it the game scales the rest
      {{540, 960}, 1.5, 0.5f, {360, 640}, 0.75f},
      {{360, 640}, 1.0, 0.5f, {360, 640}, 0.5f},  // a desktop browser: the game scales, the text stays sharp
      {{360, 640}, 0.5, 0.5f, {360, 640}, 0.5f},  // zoomed out: never more than the screen
      {{1081, 1921},
       3.0,
       0.5f,
       {541, 961},
       0.5f * 1921.0f / 961.0f},  // whole pixels: the world's scale makes up
      {{1080, 1920}, 3.0, std::nanf(""), {1080, 1920}, 1.0f},
      {{0, 0}, 3.0, 0.5f, {1, 1}, 0.5f},
  };
  for (const Case& c : cases) {
    const CanvasFit fit = CanvasFit::For(c.screen, c.ratio, c.scale);
    EXPECT_EQ(fit.canvas, c.canvas) << c.screen.x << " x " << c.screen.y << " at " << c.ratio << ", "
                                    << c.scale;
    EXPECT_NEAR(fit.worldScale, c.worldScale, 1e-6f)
        << c.screen.x << " x " << c.screen.y << " at " << c.ratio;
  }
}

}  // namespace
}  // namespace sr
