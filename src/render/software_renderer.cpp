/*
 * Finds known CPU rasterisers by case-sensitive substring, so surrounding version text does not
 * matter.
 */
#include "render/software_renderer.h"

namespace sr {

bool IsSoftwareRenderer(std::string_view glRenderer) {
  for (const std::string_view software : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
    if (glRenderer.find(software) != std::string_view::npos) return true;
  return false;
}

}  // namespace sr
