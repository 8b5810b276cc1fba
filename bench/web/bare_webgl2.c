// The yardstick for the game page's start-up: the least a WebGL2 page built by the same emscripten does
// before its first frame (load the module, make the context, clear, present).
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

EM_JS(void, NoteFirstFrame, (void), { window.bareFirstFrameAt = performance.now(); });

static int frames = 0;

static void Frame(void) {
  glClearColor(0.44f, 0.72f, 0.91f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  if (frames++ == 0) NoteFirstFrame();
}

int main(void) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
  if (context <= 0) return 1;
  emscripten_webgl_make_context_current(context);
  // The same drawing buffer as the game's: the page's size at the device's pixel ratio.
  double width = 1, height = 1;
  emscripten_get_element_css_size("#canvas", &width, &height);
  const double ratio = emscripten_get_device_pixel_ratio();
  emscripten_set_canvas_element_size("#canvas", (int)(width * ratio + 0.5), (int)(height * ratio + 0.5));
  emscripten_set_main_loop(Frame, 0, 0);
  return 0;
}
