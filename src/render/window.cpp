/*
 * Opens an SDL window with its OpenGL context, then serves its events, sizes, display modes and
 * buffer swaps. Open starts video, creates the window and then the context, and undoes the
 * finished steps if a later one fails. A Window is built only once both handles exist, so the
 * other methods use them unchecked, and the destructor releases them in reverse order. Close
 * requests from the system are noticed only while PollEvents is being called.
 */
#include "render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <glm/common.hpp>

namespace sr {

// Defined here so that the header needs no SDL window or context types.
struct Window::Handles {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};

namespace {

// SDL counts subsystem users itself, so each window starts and stops video for its own lifetime.
Status StartVideo() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return Status::Ok();
  return Status::Error(std::string("SDL video failed to start: ") + SDL_GetError());
}

void StopVideo() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // With nothing else of SDL in use, shut it down fully so it lets go of the session bus and its libraries.
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

}  // namespace

Result<std::unique_ptr<Window>> Window::Open(const WindowSettings& settings) {
  if (Status started = StartVideo(); !started) return started;

  // SDL applies these attributes while creating the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, settings.depthBuffer ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, settings.depthBuffer ? 8 : 0);

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

  glm::ivec2 size(settings.width, settings.height);
  // One missing dimension discards the other too: 800 x 0 is also fitted to the display.
  if (size.x <= 0 || size.y <= 0) {
    // The usable area leaves out panels and docks; a 540 x 960 window would not fit a 1280 x 720 screen.
    SDL_Rect usable{0, 0, 540, 960};
    // The fallback passes through FitPortrait unchanged, being exactly 60 units of 9 x 16.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 540, 960};
    size = FitPortrait({usable.w, usable.h});
  }
  auto handles = std::make_unique<Handles>();
  handles->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     size.x, size.y, flags);
  if (!handles->window) {
    // The message is copied before cleanup, because later SDL calls can overwrite the error text.
    const std::string reason = std::string("could not open the window: ") + SDL_GetError();
    StopVideo();
    return Status::Error(reason);
  }
  handles->context = SDL_GL_CreateContext(handles->window);
  if (!handles->context) {
    const std::string reason = std::string("could not create an OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(handles->window);
    StopVideo();
    return Status::Error(reason);
  }
  SDL_GL_MakeCurrent(handles->window, handles->context);

  std::unique_ptr<Window> window(new Window(std::move(handles)));
  window->fullscreen_ = settings.fullscreen;
  // The swap interval belongs to the current context, so this follows SDL_GL_MakeCurrent. A
  // refusal is ignored and the window still opens.
  window->SetVsync(settings.vsync);
  glViewport(0, 0, window->DrawableSize().x, window->DrawableSize().y);
  return window;
}

Window::Window(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

Window::~Window() {
  SDL_GL_MakeCurrent(handles_->window, nullptr);
  SDL_GL_DeleteContext(handles_->context);
  SDL_DestroyWindow(handles_->window);
  StopVideo();
}

const std::vector<SDL_Event>& Window::PollEvents() {
  events_.clear();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) closeRequested_ = true;
    // The ID check keeps another window's close event from ending this one; the event is still
    // passed on below.
    if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(handles_->window) &&
        event.window.event == SDL_WINDOWEVENT_CLOSE)
      closeRequested_ = true;
    events_.push_back(event);
  }
  return events_;
}

void Window::Swap() { SDL_GL_SwapWindow(handles_->window); }

void Window::SetFullscreen(bool on) {
  // The flag changes only on success, so after a refused switch ToggleFullscreen asks for the same
  // mode again.
  if (SDL_SetWindowFullscreen(handles_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = on;
}

bool Window::SetVsync(bool on) {
  if (!on) return SDL_GL_SetSwapInterval(0) == 0;
  // Prefer adaptive vsync (late frames tear instead of halving the rate); fall back to plain vsync.
  return SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
}

glm::ivec2 Window::WindowSize() const {
  glm::ivec2 size;
  SDL_GetWindowSize(handles_->window, &size.x, &size.y);
  return size;
}

glm::ivec2 Window::DrawableSize() const {
  glm::ivec2 size;
  SDL_GL_GetDrawableSize(handles_->window, &size.x, &size.y);
  return size;
}

float Window::PixelDensity() const {
  const glm::ivec2 window = WindowSize();
  // A drawable 1080 wide in a window 540 wide gives 2; a zero width gives 1 instead of dividing by
  // zero.
  return window.x > 0 ? static_cast<float>(DrawableSize().x) / static_cast<float>(window.x) : 1.0f;
}

int Window::RefreshRate() const {
  SDL_DisplayMode mode{};
  // SDL reports a rate of 0 when it is unspecified, so that counts as unknown too.
  if (SDL_GetWindowDisplayMode(handles_->window, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 60;
}

glm::ivec2 Window::FitPortrait(glm::ivec2 area) {
  // At least one unit always results, so a tiny area gets 9 x 16 even if that exceeds it.
  area = glm::max(area, glm::ivec2(9, 16));
  // Whole multiples of 9 x 16 keep the ratio exact.
  const int units = std::min(area.x / 9, area.y / 16);
  // The tighter side decides: 1280 x 720 allows 142 units across but 45 down, giving 405 x 720.
  return {units * 9, units * 16};
}

std::string Window::GlVersion() const { return reinterpret_cast<const char*>(glGetString(GL_VERSION)); }
std::string Window::GlRenderer() const { return reinterpret_cast<const char*>(glGetString(GL_RENDERER)); }

}  // namespace sr
