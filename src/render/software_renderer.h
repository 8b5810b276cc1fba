#pragma once

#include <string_view>

namespace sr {

// Whether GL_RENDERER names a rasteriser that runs on the CPU (Mesa's, or the browsers' fallback). Those
// pay for every pixel and every sample, and run their own threads beside the one that issues the draws.
bool IsSoftwareRenderer(std::string_view glRenderer);

}  // namespace sr
