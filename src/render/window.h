#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/status.h"

// The app maps raw SDL events to the game's input; only it needs SDL's definition.
union SDL_Event;

namespace sr {

struct WindowSettings {
  std::string title = "Stickrail";
  int width = 540;  // phone portrait; 0 (either) for the largest 9:16 window the display's usable area holds
  int height = 960;
  bool vsync = true;
  bool fullscreen = false;
  bool resizable = true;
  bool highDpi = true;
  bool hidden = false;  // opens without showing; some drivers leave a hidden window's pixels undefined
  // The game's world draws into a target of its own, so its window is colour only: a software renderer
  // takes its fast paths for full-screen copies only into a window without depth. Frames that draw the
  // world straight into the window (the renderer's own tests) ask for depth and stencil.
  bool depthBuffer = false;
};

// The game window and its OpenGL 3.3 core context. Everything GL must be destroyed before it.
class Window {
 public:
  // Returns nullptr and fills `error` when SDL or the GL context cannot start (no display, no GL 3.3).
  static Result<std::unique_ptr<Window>> Open(const WindowSettings& settings);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Drains SDL's queue. Keeps its own state (size, close request) up to date and hands every event on.
  // The returned list stays valid until the next call.
  const std::vector<SDL_Event>& PollEvents();
  void Swap();

  bool CloseRequested() const { return closeRequested_; }
  void RequestClose() { closeRequested_ = true; }

  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  bool IsFullscreen() const { return fullscreen_; }
  bool SetVsync(bool on);  // false when the driver refuses

  // Window size is in screen coordinates, drawable size in pixels; they differ on high-DPI screens.
  glm::ivec2 WindowSize() const;
  glm::ivec2 DrawableSize() const;
  float PixelDensity() const;  // drawable pixels per window unit, horizontally

  // The display's refresh rate, 60 when it does not say.
  int RefreshRate() const;
  // The largest 9:16 portrait size inside `area`, in whole units.
  static glm::ivec2 FitPortrait(glm::ivec2 area);

  std::string GlVersion() const;
  std::string GlRenderer() const;

 private:
  struct Handles;
  explicit Window(std::unique_ptr<Handles> handles);

  std::unique_ptr<Handles> handles_;
  std::vector<SDL_Event> events_;
  bool closeRequested_ = false;
  bool fullscreen_ = false;
};

}  // namespace sr
