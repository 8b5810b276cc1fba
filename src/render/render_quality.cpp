/*
 * Maps an anti-aliasing mode to a fixed display string; Off and unlisted values give "off".
 */
#include "render/render_quality.h"

namespace sr {

const char* AntiAliasingName(AntiAliasing mode) {
  switch (mode) {
    case AntiAliasing::EdgeFilter:
      return "edge filter";
    case AntiAliasing::Multisample:
      return "multisample";
    case AntiAliasing::Off:
      break;
  }
  return "off";
}

}  // namespace sr
