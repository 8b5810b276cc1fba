#include "render/software_renderer.h"

#include <epoxy/gl.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>
#endif

namespace sr {

#ifdef __EMSCRIPTEN__
namespace {
// clang-format off
// A copy the caller frees, or null where the browser keeps the name to itself.
EM_JS(char*, UnmaskedRendererName, (), {
  const gl = GL.currentContext && GL.currentContext.GLctx;
  const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
  const name = info && gl.getParameter(info.UNMASKED_RENDERER_WEBGL);
  return name ? allocateUTF8(String(name)) : 0;
});
// clang-format on
}  // namespace
#endif

bool IsSoftwareRenderer(std::string_view glRenderer) {
  for (const std::string_view software : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
    if (glRenderer.find(software) != std::string_view::npos) return true;
  return false;
}

std::string CurrentRendererName() {
#ifdef __EMSCRIPTEN__
  if (char* unmasked = UnmaskedRendererName()) {
    std::string name = unmasked;
    std::free(unmasked);
    return name;
  }
#endif
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

}  // namespace sr
