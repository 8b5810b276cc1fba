#pragma once

#include <string>
#include <string_view>

namespace sr {

// Whether GL_RENDERER names a rasteriser that runs on the CPU (Mesa's, or the browsers' fallback). Those
// pay for every pixel and every sample, and run their own threads beside the one that issues the draws.
bool IsSoftwareRenderer(std::string_view glRenderer);

// The current context's renderer: the driver's GL_RENDERER, and in a browser the real one behind it where
// the browser tells it (WEBGL_debug_renderer_info); otherwise a browser names only itself ("WebKit WebGL").
std::string CurrentRendererName();

}  // namespace sr
