#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "platform/core/status.h"
#include "render/pixel_image.h"

namespace sr {

// Captures what has been drawn this frame. Call before Window::Swap: after a swap the back buffer's
// contents are undefined.
class Screenshot {
 public:
  static PixelImage Capture(glm::ivec2 drawableSize);
  // Ok, or why the file could not be written, as a phrase that follows its path.
  static Status WritePng(const std::string& path, const PixelImage& image);
  static Status Save(const std::string& path, glm::ivec2 drawableSize) {
    return WritePng(path, Capture(drawableSize));
  }
};

}  // namespace sr
