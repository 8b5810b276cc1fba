/*
 * Runs the game in a window, or headless when that is asked for or no window opens. Open builds
 * the window and the drawing objects and must succeed before Run, which creates the session that
 * event handling and drawing dereference. Each turn of Run's loop takes events, advances the
 * session one frame, draws it, saves any screenshot that is due and only then swaps. The developer
 * menu is optional throughout, so a null imgui_ is a normal state.
 */
#include "app/windowed_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "app/game_session.h"
#include "game/ui/pause_menu.h"
#include "render/font.h"
#include "render/imgui_layer.h"
#include "render/renderer_2d.h"
#include "render/renderer_3d.h"
#include "render/scene_drawer.h"
#include "render/screenshot.h"
#include "render/window.h"
#include "scene/engine.h"

namespace sr {

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

WindowedHost::WindowedHost(const CommandLine& options) : options_(options) {}

// The explicit resets fix the order here, whatever order the header declares the members in.
WindowedHost::~WindowedHost() {
  // The game goes first, then everything GL, then the context.
  session_.reset();
  imgui_.reset();
  drawer_.reset();
  font_.reset();
  ui_.reset();
  world_.reset();
  window_.reset();
}

// On failure `error` holds the reason, and what was already created stays in its members until the
// destructor frees it.
bool WindowedHost::Open(std::string& error) {
  window_ = Window::Open(WindowSettings{}, error);
  if (!window_) return false;
  // Without a display SDL quietly falls back to drawing off screen; nobody would see that window.
  // Asking for it by name (SDL_VIDEODRIVER=offscreen) still gets it.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  // The variable must name the very driver SDL chose: asking for dummy and getting offscreen is
  // still refused.
  if (driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") &&
      !(requested && std::string_view(requested) == driver)) {
    window_.reset();
    error = "no display";
    return false;
  }
  if (!(world_ = Renderer3D::Create(error))) return false;
  if (!(ui_ = Renderer2D::Create(error))) return false;
  if (!(font_ = Font::LoadDefault(error))) return false;
  drawer_ = std::make_unique<SceneDrawer>();
  // A missing menu does not fail Open; later uses test imgui_ first.
  if (options_.dev && !(imgui_ = ImGuiLayer::Create())) std::cerr << "stickrail: the developer menu is not available\n";
  return true;
}

void WindowedHost::HandleEvents() {
  const glm::ivec2 windowSize = window_->WindowSize(), drawableSize = window_->DrawableSize();
  for (const SDL_Event& event : window_->PollEvents()) {
    if (event.type == SDL_WINDOWEVENT) {
      // A race stops while the player is elsewhere, and waits on its pause panel for them to come back.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && pauseOnFocusLoss_)
        if (PauseMenu* menu = session_->GetEngine().FindFirst<PauseMenu>()) menu->Pause();
    }
    // An event the visible menu takes stops here and never reaches input_. The focus check stands
    // above this, so the menu cannot swallow a pause.
    if (imgui_ && devMenu_.Visible() && imgui_->ProcessEvent(event)) continue;
    switch (input_.Handle(event, windowSize, drawableSize)) {
      case HostAction::ToggleFullscreen: window_->ToggleFullscreen(); break;
      case HostAction::Screenshot: screenshotRequested_ = true; break;
      case HostAction::ToggleDevMenu:
        if (imgui_) devMenu_.Toggle();
        break;
      case HostAction::None: break;
    }
  }
}

// False as well before Run has created the session.
bool WindowedHost::Paused() const { return session_ && session_->GetEngine().IsPaused(); }

void WindowedHost::DrawFrame() {
  const glm::ivec2 size = window_->DrawableSize();
  drawer_->Draw(session_->GetEngine(), *world_, *ui_, *font_, size);
  // Summed before ImGui draws, which keeps the menu's own drawing out of the figure that goes into
  // the statistics.
  int drawCalls = world_->DrawCalls() + ui_->DrawCalls();
  const std::string& reloadError = session_->GetEngine().HotReloadError();
  // A failed hot reload is shown even with the menu hidden, though only where imgui_ exists.
  if (imgui_ && (devMenu_.Visible() || !reloadError.empty())) {
    imgui_->BeginFrame();
    if (devMenu_.Visible()) devMenu_.Build(session_->GetEngine(), stats_);
    if (!reloadError.empty()) DevMenu::BuildLoadError(reloadError, static_cast<float>(window_->WindowSize().x));
    imgui_->EndFrame();
  }
  lastDrawCalls_ = drawCalls;
}

// The stamp has whole seconds, so a second shot within the same second finds its name taken and
// gets "-2", the next "-3", and so on.
std::string WindowedHost::NextScreenshotPath() const {
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  std::filesystem::path base = std::filesystem::path(session_->DataDir()) / (std::string("screenshot-") + stamp);
  std::filesystem::path path = base.string() + ".png";
  for (int i = 2; std::filesystem::exists(path); ++i) path = base.string() + "-" + std::to_string(i) + ".png";
  return path.string();
}

bool WindowedHost::SaveScreenshot(const std::string& path) {
  if (Screenshot::Save(path, window_->DrawableSize())) {
    std::cerr << "stickrail: screenshot " << path << "\n";
    return true;
  }
  std::cerr << "stickrail: " << path << ": cannot write the screenshot\n";
  return false;
}

// Returns 0 after a normal end, and 2 when the session cannot start, a frame fails or the
// screenshot asked for on the command line was not saved. A failed screenshot requested by key is
// only reported.
int WindowedHost::Run() {
  CommandLine o = options_;
  o.headless = false;
  session_ = std::make_unique<GameSession>(o);
  std::string error;
  if (!session_->Start(error)) {
    std::cerr << "stickrail: " << error << "\n";
    return 2;
  }
  Engine& engine = session_->GetEngine();
  int status = 0;
  bool screenshotTaken = false;
  Clock::time_point last = Clock::now();

  while (!window_->CloseRequested() && !session_->Done()) {
    HandleEvents();
    const Clock::time_point frameStart = Clock::now();
    const float realDt = std::chrono::duration<float>(frameStart - last).count();
    last = frameStart;

    // Paused, the game still runs its frames: its pause panel takes the input, and nothing is kept for later.
    engine.GetInput().SetScreenSize(window_->DrawableSize());
    input_.Flush(engine.GetInput());
    // The clamp makes a long stall advance the game by at most kMaxFrameSeconds instead of one
    // huge step.
    if (!session_->Frame(std::clamp(realDt, 0.0f, kMaxFrameSeconds), error)) {
      std::cerr << "stickrail: " << error << "\n";
      status = 2;
      break;
    }
    const bool paused = Paused();
    DrawFrame();
    // Timed before the screenshots and Swap, so neither file writing nor waiting for the display
    // counts. Paused frames are left out.
    if (!paused) stats_.Add(MillisecondsSince(frameStart), lastDrawCalls_);

    // Taken once, on the first frame at or past the requested time. The small allowance accepts a
    // clock that rounding left a hair short, such as 2.9999999999 for 3.
    if (options_.screenshotTime && !screenshotTaken && engine.Time().unscaledTime + 1e-9 >= *options_.screenshotTime) {
      screenshotTaken = true;
      if (!SaveScreenshot(options_.screenshotFile)) status = 2;
    }
    if (screenshotRequested_) {
      screenshotRequested_ = false;
      SaveScreenshot(NextScreenshotPath());
    }
    // Swap comes last because the back buffer's contents are undefined after it, and the
    // screenshots above need the frame just drawn.
    window_->Swap();
  }
  // The status test avoids a second message when a failed frame already ended the run.
  if (options_.screenshotTime && !screenshotTaken && status == 0) {
    std::cerr << "stickrail: the run ended before game time " << *options_.screenshotTime << " s; no screenshot\n";
    status = 2;
  }
  std::cout << session_->EndLine() << std::endl;
  if (options_.stats) std::cout << stats_.Line() << std::endl;
  return status;
}

int RunWindowedOrHeadless(const CommandLine& options) {
  if (!options.headless) {
    WindowedHost host(options);
    std::string error;
    if (host.Open(error)) return host.Run();
    // The host has left its scope by the time RunHeadless is called, so a half-opened window is
    // closed first.
    std::cerr << "stickrail: no window (" << error << "), running headless\n";
  }
  return RunHeadless(options);
}

}  // namespace sr
