#pragma once

#include <memory>
#include <string>

#include "app/hosts/dev_menu.h"
#include "app/hosts/host_renderer.h"
#include "app/hosts/input_mapper.h"
#include "app/hosts/real_time_stepper.h"
#include "app/session/command_line.h"
#include "platform/core/status.h"

namespace sr {

class GameSession;
class ImGuiLayer;
class SdlAudioDevice;
class SdlHapticDevice;
class Window;

// The game in a window: real frame times, SDL input, the race's pause when the window loses focus,
// fullscreen on F11, screenshots (F12 and --screenshot), frame statistics (--stats) and, with --dev, the
// developer menu on F1.
class WindowedHost {
 public:
  // The window's size once the player has resized it, in screen units.
  static constexpr const char* kWindowWidthKey = "windowWidth";
  static constexpr const char* kWindowHeightKey = "windowHeight";

  explicit WindowedHost(const CommandLine& options);
  ~WindowedHost();
  WindowedHost(const WindowedHost&) = delete;
  WindowedHost& operator=(const WindowedHost&) = delete;

  // Opens the window and the renderers; false with the reason when there is no display or no GL 3.3.
  Status Open();
  // Plays the session until its time is up, the script quits or the window closes; returns the exit status.
  int Run();

  // On by default; tests that share a display with other windows turn it off.
  void SetPauseOnFocusLoss(bool on) { pauseOnFocusLoss_ = on; }
  // The game's own pause (its pause panel or the count before the race goes on).
  bool Paused() const;
  const FrameStats& Stats() const { return renderer_.Stats(); }

 private:
  void HandleEvents();
  void RememberWindowSize(int width, int height);
  void DrawFrame(bool showCurrentWorld);
  bool SaveScreenshot(const std::string& path);
  std::string NextScreenshotPath() const;

  CommandLine options_;
  std::unique_ptr<Window> window_;
  HostRenderer renderer_;
  std::unique_ptr<ImGuiLayer> imgui_;
  std::unique_ptr<GameSession> session_;
  std::unique_ptr<SdlAudioDevice> audioDevice_;
  std::unique_ptr<SdlHapticDevice> hapticDevice_;
  InputMapper input_;
  DevMenu devMenu_;
  RealTimeStepper stepper_;
  bool pauseOnFocusLoss_ = true;
  bool screenshotRequested_ = false;
};

// The run a player gets: windowed unless --headless, headless with a note when no window can be opened.
int RunWindowedOrHeadless(const CommandLine& options);

}  // namespace sr
