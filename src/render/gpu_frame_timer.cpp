#include "render/gpu_frame_timer.h"

#include <epoxy/gl.h>

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

namespace sr {

namespace {

#ifdef __EMSCRIPTEN__
constexpr GLenum kTimeElapsed = 0x88BF;  // TIME_ELAPSED_EXT
// clang-format off
EM_JS(int, GpuClockWasDisturbed, (), {
  const gl = GL.currentContext && GL.currentContext.GLctx;
  return gl && gl.getParameter(0x8FBB /* GPU_DISJOINT_EXT */) ? 1 : 0;
});
// clang-format on
#else
constexpr GLenum kTimeElapsed = GL_TIME_ELAPSED;
#endif

bool DriverTimesTheGpu() {
#ifdef __EMSCRIPTEN__
  return emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(),
                                           "EXT_disjoint_timer_query_webgl2") != 0;
#else
  return epoxy_gl_version() >= 33 || epoxy_has_gl_extension("GL_ARB_timer_query");
#endif
}

double ResultMs(unsigned query) {
#ifdef __EMSCRIPTEN__
  GLuint ns = 0;  // WebGL2 has no 64-bit query results; a frame takes well under the 4 s they hold
  glGetQueryObjectuiv(query, GL_QUERY_RESULT, &ns);
#else
  GLuint64 ns = 0;
  glGetQueryObjectui64v(query, GL_QUERY_RESULT, &ns);
#endif
  return static_cast<double>(ns) / 1e6;
}

}  // namespace

std::unique_ptr<GpuFrameTimer> GpuFrameTimer::Create() {
  if (!DriverTimesTheGpu()) return nullptr;
  std::unique_ptr<GpuFrameTimer> timer(new GpuFrameTimer());
  for (Slot& slot : timer->slots_) glGenQueries(1, &slot.query);
  timer->results_.reserve(kQueries);
#ifdef __EMSCRIPTEN__
  GpuClockWasDisturbed();  // clears the flag for the first frames
#endif
  return timer;
}

GpuFrameTimer::~GpuFrameTimer() {
  for (Slot& slot : slots_)
    if (slot.query) glDeleteQueries(1, &slot.query);
}

void GpuFrameTimer::Begin(RenderQuality drawnWith) {
  active_ = nullptr;
  for (Slot& slot : slots_)
    if (!slot.pending) {
      active_ = &slot;
      break;
    }
  if (!active_) return;
  active_->drawnWith = drawnWith;
  active_->order = begun_++;
  glBeginQuery(kTimeElapsed, active_->query);
}

void GpuFrameTimer::End() {
  if (!active_) return;
  glEndQuery(kTimeElapsed);
  active_->pending = true;
  active_ = nullptr;
}

const std::vector<GpuFrameTimer::Result>& GpuFrameTimer::Collect() {
  results_.clear();
#ifdef __EMSCRIPTEN__
  if (GpuClockWasDisturbed()) {
    for (Slot& slot : slots_)
      if (&slot != active_) slot.pending = false;
    return results_;
  }
#endif
  // Queries finish in the order they were begun: the first one not done holds up those after it.
  while (true) {
    Slot* oldest = nullptr;
    for (Slot& slot : slots_)
      if (slot.pending && (!oldest || slot.order < oldest->order)) oldest = &slot;
    if (!oldest) break;
    GLuint available = 0;
    glGetQueryObjectuiv(oldest->query, GL_QUERY_RESULT_AVAILABLE, &available);
    if (!available) break;
    // A context's first query can come back as the clock's reading instead of a span (Mesa's llvmpipe):
    // no frame takes a second.
    if (const double ms = ResultMs(oldest->query); ms < kLongestMs)
      results_.push_back({ms, oldest->drawnWith});
    oldest->pending = false;
  }
  return results_;
}

}  // namespace sr
