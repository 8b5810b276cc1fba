#include "app/hosts/canvas_fit.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

namespace sr {

CanvasFit CanvasFit::For(glm::ivec2 screen, double devicePixelRatio, float scale) {
  screen = glm::max(screen, glm::ivec2(1));
  const double world = std::isnan(scale) ? 1.0 : std::clamp(static_cast<double>(scale), 0.0, 1.0);
  const double sharpest = devicePixelRatio > 1.0 ? 1.0 / devicePixelRatio : 1.0;
  const double ofScreen = std::max(world, sharpest);
  CanvasFit fit;
  fit.canvas = glm::max(glm::ivec2(static_cast<int>(std::lround(screen.x * ofScreen)),
                                   static_cast<int>(std::lround(screen.y * ofScreen))),
                        glm::ivec2(1));
  // Of the canvas as it came out in whole pixels, so that the world has the pixels the scale asked for.
  fit.worldScale = static_cast<float>(
      std::min(1.0, world * static_cast<double>(screen.y) / static_cast<double>(fit.canvas.y)));
  return fit;
}

}  // namespace sr
