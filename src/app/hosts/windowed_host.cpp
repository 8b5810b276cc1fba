/*
 * Runs a game session in an SDL window at real frame times, or without one when no window can be
 * opened. Open must succeed before Run, which uses the window without checking for it. Each turn
 * of Run's loop handles events, steps the session by the time passed, draws, saves the screenshots
 * that are due and then swaps. Event handling leaves input, pause and screenshot requests in
 * shared state, which the rest of the turn acts on.
 */
#include "app/hosts/windowed_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "app/devices/sdl_audio_device.h"
#include "app/devices/sdl_haptic_device.h"
#include "app/session/game_session.h"
#include "game/ui/pause_menu.h"
#include "platform/io/file_reader.h"
#include "platform/io/load_limits.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/engine.h"
#include "render/imgui_layer.h"
#include "render/screenshot.h"
#include "render/window.h"

namespace sr {

namespace {

using Clock = std::chrono::steady_clock;

// The window size the player left, read before the session's store opens. Only a look, through the same
// reader the store uses: a file the store will find broken (a FIFO, a device, a huge file) is left for it
// to move aside and report.
std::optional<glm::ivec2> StoredWindowSize(const std::filesystem::path& file) {
  const Result<std::string> text = FileReader::Read(file, load_limits::kMaxPrefsFileBytes);
  if (!text) return std::nullopt;
  // With exceptions off, broken JSON comes back as a discarded value, which is not an object
  // either, so one check covers both.
  const nlohmann::json prefs = nlohmann::json::parse(text.Value(), nullptr, /*allow_exceptions=*/false);
  if (!prefs.is_object()) return std::nullopt;
  // A missing key or a value such as 800.5 gives nothing; whole numbers are forced into range, so
  // 5 becomes 16 and 99999 becomes 16384.
  const auto number = [&](const char* key) -> std::optional<int> {
    const auto found = prefs.find(key);
    if (found == prefs.end() || !found->is_number_integer()) return std::nullopt;
    return static_cast<int>(std::clamp<std::int64_t>(found->get<std::int64_t>(), 16, 16384));
  };
  const auto width = number(WindowedHost::kWindowWidthKey), height = number(WindowedHost::kWindowHeightKey);
  if (!width || !height) return std::nullopt;
  return glm::ivec2(*width, *height);
}

}  // namespace

// The frames' budget is 60 Hz's until the window says what its display refreshes at.
WindowedHost::WindowedHost(const CommandLine& options)
    : options_(options), renderer_(options, 1000.0 / 60.0) {}

// The order is written out because the members' own, the reverse of their declaration, would
// destroy both devices before the session that was handed pointers to them.
WindowedHost::~WindowedHost() {
  // The game goes first, then the sound and the motor it used, then everything GL, then the context.
  session_.reset();
  audioDevice_.reset();
  hapticDevice_.reset();
  imgui_.reset();
  renderer_.DropStack();
  window_.reset();
}

// The window is opened before the renderer's stack is made because the GL context comes with it. A
// failed step returns its reason, and the caller can then run without a window.
Status WindowedHost::Open() {
  WindowSettings settings;
  settings.width = settings.height = 0;  // fit the display
  if (const auto size = StoredWindowSize(std::filesystem::path(options_.DataDirOrDefault()) / "prefs.json")) {
    settings.width = size->x;
    settings.height = size->y;
  }
  if (Status opened = Window::Open(settings).TakeInto(window_); !opened) return opened;
  // Without a display SDL quietly falls back to drawing off screen; nobody would see that window.
  // Asking for it by name (SDL_VIDEODRIVER=offscreen) still gets it.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") &&
      !(requested && std::string_view(requested) == driver)) {
    window_.reset();
    return Status::Error("no display");
  }
  Status ready = renderer_.LoadFont();
  if (ready) ready = renderer_.MakeStack();
  if (!ready) return ready;
  // The budget is one refresh in milliseconds: about 16.7 at 60 Hz, about 6.9 at 144 Hz.
  renderer_.SetFrameBudget(1000.0 / window_->RefreshRate());
  // A menu that cannot be made does not fail Open: imgui_ stays null, and the code that feeds,
  // toggles or draws the menu tests it first.
  if (options_.dev && !(imgui_ = ImGuiLayer::Create()))
    std::cerr << "stickrail: the developer menu is not available\n";
  return Status::Ok();
}

void WindowedHost::HandleEvents() {
  const glm::ivec2 windowSize = window_->WindowSize(), drawableSize = window_->DrawableSize();
  for (const SDL_Event& event : window_->PollEvents()) {
    if (event.type == SDL_WINDOWEVENT) {
      // A race stops while the player is elsewhere, and waits on its pause panel for them to come back.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && pauseOnFocusLoss_)
        if (PauseMenu* menu = session_->GetEngine().FindFirst<PauseMenu>()) menu->Pause();
      // Nothing plays while the player is elsewhere; on the pause panel the music goes on.
      if (audioDevice_ && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) audioDevice_->SetPaused(true);
      if (audioDevice_ && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) audioDevice_->SetPaused(false);
      // Only the player's own resizing is remembered, not fullscreen's.
      if (event.window.event == SDL_WINDOWEVENT_RESIZED && !window_->IsFullscreen())
        RememberWindowSize(event.window.data1, event.window.data2);
    }
    // While the menu is open, an event it takes stops here and does not reach the game. The window
    // events above come first, so the menu cannot hold back the pause or the silencing of the
    // sound.
    if (imgui_ && devMenu_.Visible() && imgui_->ProcessEvent(event)) continue;
    switch (input_.Handle(event, windowSize, drawableSize)) {
      case HostAction::ToggleFullscreen:
        window_->ToggleFullscreen();
        break;
      case HostAction::Screenshot:
        // This turn's frame is not drawn yet, so the request waits for Run to save it after
        // drawing.
        screenshotRequested_ = true;
        break;
      case HostAction::ToggleDevMenu:
        if (imgui_) devMenu_.Toggle();
        break;
      case HostAction::None:
        break;
    }
  }
}

bool WindowedHost::Paused() const { return session_ && session_->GetEngine().IsPaused(); }

void WindowedHost::RememberWindowSize(int width, int height) {
  PrefsStore* prefs = session_ ? session_->GetEngine().Prefs() : nullptr;
  if (!prefs || width <= 0 || height <= 0) return;
  // Only a side that changed is written. A key not stored yet reads as -1, which no size past the
  // check above can equal, so it gets written.
  if (prefs->GetInt(kWindowWidthKey, -1) != width) prefs->SetInt(kWindowWidthKey, width);
  if (prefs->GetInt(kWindowHeightKey, -1) != height) prefs->SetInt(kWindowHeightKey, height);
}

// The game is drawn first and the developer layer over it. A hot reload's error shows even while
// the menu is closed, but it needs imgui_, which is made in developer mode only.
void WindowedHost::DrawFrame(bool showCurrentWorld) {
  renderer_.Draw(session_->GetEngine(), window_->DrawableSize(), showCurrentWorld);
  const std::string& reloadError = session_->GetEngine().HotReloadError();
  if (imgui_ && (devMenu_.Visible() || !reloadError.empty())) {
    imgui_->BeginFrame();
    if (devMenu_.Visible()) devMenu_.Build(session_->GetEngine(), renderer_.Stats());
    if (!reloadError.empty())
      DevMenu::BuildLoadError(reloadError, static_cast<float>(window_->WindowSize().x));
    imgui_->EndFrame();
  }
}

std::string WindowedHost::NextScreenshotPath() const {
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  std::filesystem::path base =
      std::filesystem::path(session_->DataDir()) / (std::string("screenshot-") + stamp);
  std::filesystem::path path = base.string() + ".png";
  // The stamp goes down to the second, so another picture within the same second finds the name
  // taken and gets -2 before .png, the next one -3.
  for (int i = 2; std::filesystem::exists(path); ++i) path = base.string() + "-" + std::to_string(i) + ".png";
  return path.string();
}

bool WindowedHost::SaveScreenshot(const std::string& path) {
  const Status saved = Screenshot::Save(path, window_->DrawableSize());
  if (saved) {
    std::cerr << "stickrail: screenshot " << path << "\n";
    return true;
  }
  std::cerr << "stickrail: the screenshot " << path << " " << saved.Message() << "\n";
  return false;
}

// Returns 0 for a run that went well and 2 when, for instance, the start or a later step failed. A
// failed step only leaves the loop, so the end line is still printed and the session still
// finished.
int WindowedHost::Run() {
  CommandLine o = options_;
  o.headless = false;
  session_ = std::make_unique<GameSession>(o);
  if (const ::sr::Status started = session_->Start(); !started) {
    std::cerr << "stickrail: " << started.Message() << "\n";
    return 2;
  }
  Engine& engine = session_->GetEngine();
  // The host keeps both devices and lends out plain pointers, so they must outlive the session's
  // use of them.
  audioDevice_ = SdlAudioDevice::Open();
  hapticDevice_ = SdlHapticDevice::Open();
  session_->SetAudioOutput(audioDevice_.get());
  engine.Vibration().SetDevice(hapticDevice_.get());
  int status = 0;
  bool screenshotTaken = false;
  Clock::time_point lastPresent = Clock::now(), lastFrameStart = lastPresent;
  while (!window_->CloseRequested() && !session_->Done()) {
    HandleEvents();
    const Clock::time_point frameStart = Clock::now();
    const bool paused = Paused();
    engine.GetInput().SetScreenSize(window_->DrawableSize());
    // A scene load that fails mid-run ends the run with its message.
    const Status stepped =
        stepper_.Advance(*session_, std::chrono::duration<double>(frameStart - lastFrameStart).count(),
                         [&] { input_.Flush(engine.GetInput()); });
    if (!stepped) {
      std::cerr << "stickrail: " << stepped.Message() << "\n";
      status = 2;
      break;
    }
    // Frames are timed from start to start, so the time spent drawing and swapping counts in the
    // next step.
    lastFrameStart = frameStart;
    // The small margin lets a clock summed up from frame times count as arrived: 4.9999999999
    // passes for 5.
    const bool screenshotDue = options_.screenshotTime && !screenshotTaken &&
                               engine.Time().unscaledTime + 1e-9 >= *options_.screenshotTime;
    // A screenshot shows the world of its own frame.
    DrawFrame(screenshotDue || screenshotRequested_);

    // Pictures are saved before the swap, after which the back buffer's contents are no longer
    // defined. A failed --screenshot file turns the exit status to 2; a failed one asked for by
    // key is only reported.
    if (screenshotDue) {
      screenshotTaken = true;
      if (!SaveScreenshot(options_.screenshotFile)) status = 2;
    }
    if (screenshotRequested_) {
      screenshotRequested_ = false;
      SaveScreenshot(NextScreenshotPath());
    }
    const Clock::time_point swapStart = Clock::now();
    window_->Swap();
    const Clock::time_point presented = Clock::now();
    FrameSample timing;
    // The interval runs from one present to the next, while work stops where the swap starts, so
    // waiting for the display is not counted as work.
    timing.intervalMs = std::chrono::duration<double, std::milli>(presented - lastPresent).count();
    timing.workMs = std::chrono::duration<double, std::milli>(swapStart - frameStart).count();
    timing.swapMs = std::chrono::duration<double, std::milli>(presented - swapStart).count();
    renderer_.AddFrame(timing, paused);
    lastPresent = presented;
  }
  if (options_.screenshotTime && !screenshotTaken && status == 0) {
    std::cerr << "stickrail: the run ended before game time " << *options_.screenshotTime
              << " s; no screenshot\n";
    status = 2;
  }
  std::cout << session_->EndLine() << std::endl;
  if (const std::string problem = session_->Finish(); !problem.empty()) {
    std::cerr << "stickrail: " << problem << "\n";
    status = 2;
  }
  if (options_.stats) std::cout << renderer_.Stats().Line() << std::endl;
  return status;
}

// Only a failed Open leads from a window to the headless run; once the window is open, Run's
// status is final. The host is destroyed at the end of its block, before the headless run starts.
int RunWindowedOrHeadless(const CommandLine& options) {
  if (!options.headless) {
    WindowedHost host(options);
    const Status opened = host.Open();
    if (opened) return host.Run();
    std::cerr << "stickrail: no window (" << opened.Message() << "), running headless\n";
  }
  return RunHeadless(options);
}

}  // namespace sr
