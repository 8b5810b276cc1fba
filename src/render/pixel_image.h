#pragma once

#include <cstdint>
#include <glm/vec4.hpp>
#include <vector>

namespace sr {

// An 8-bit RGBA picture (not the UI's Image component), rows top to bottom (the way PNG files and people read
// them).
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  bool Empty() const { return width <= 0 || height <= 0; }

  // x to the right, y down from the top-left corner.
  glm::u8vec4 At(int x, int y) const {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

}  // namespace sr
