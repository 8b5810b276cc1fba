#pragma once

namespace sr {

// How the world's edges are smoothed.
enum class AntiAliasing {
  Off,
  EdgeFilter,   // a post-process filter over the finished world image: cheap where pixels are dear
  Multisample,  // four samples a pixel, where the GPU does it in hardware
};

const char* AntiAliasingName(AntiAliasing mode);

// What the world of a frame is drawn with: its resolution scale and whether its edges are smoothed (by
// multisampling or the edge filter, whichever the target has).
struct RenderQuality {
  float scale = 1.0f;
  bool antiAliased = false;
};

}  // namespace sr
