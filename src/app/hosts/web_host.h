#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/hosts/host_input.h"
#include "app/hosts/host_renderer.h"
#include "app/hosts/real_time_stepper.h"
#include "app/hosts/web_storage.h"
#include "app/session/command_line.h"

namespace sr {

class GameSession;
class WebAudioDevice;
class WebHapticDevice;

// The game in a browser page: a WebGL2 canvas that fills the page, the page's touches, mouse and keys as
// the game's one touch list, the race's pause when the page is hidden, the data folder in the browser's
// storage, the log on the console as JSON lines, and the browser's frame loop. The game's screen is the
// page in device pixels; as in the desktop window, the world is drawn at a render scale and with the
// smoothing the controller picks from what limits the frames (the GPU's time where the browser times it),
// and the canvas's backing store follows the scale (CanvasFit), stretched over the page. The browser may
// take the WebGL context away (a phone short of memory, a GPU reset): the race then waits on its pause
// panel, the page says why, and everything GL is made again once the context is back.
class WebHost {
 public:
  static constexpr std::size_t kMeasuredFrames = 3600;

  explicit WebHost(const CommandLine& options);
  ~WebHost();
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // Creates the WebGL2 context; false with the reason when the browser has no WebGL2.
  bool Open(std::string& error);
  // Makes the renderers and hands the frames to the browser's loop; the game starts once they are made and
  // the stored data has been read back.
  void Run();

  // Called by the page's event handlers.
  void OnTouch(int eventType, const void* touchEvent);
  void OnMouse(int eventType, const void* mouseEvent);
  void OnKey(int eventType, const void* keyEvent);
  void OnHidden();
  void OnContextLost();
  void OnContextRestored();

 private:
  static void PrepareThunk(void* host);
  // One step of making what draws: the font, then (in the next task) the render stack.
  void Prepare();
  // Stops the race where it stands, on its pause panel; nothing outside a race.
  void PauseRace();
  static void FrameThunk(void* host);
  void Frame();
  bool StartSession();
  // The page's size, and the canvas's backing store for the scale the controller picked.
  void FitCanvas();
  void SizeCanvas();
  void Fail(const std::string& message);
  // Browsers start a page's audio only in a touch, click or key handler: the sound device is opened in the
  // first one and resumed in each after the page was hidden.
  void StartSound();

  CommandLine options_;
  WebStorage storage_;
  HostRenderer renderer_;
  std::unique_ptr<GameSession> session_;
  std::unique_ptr<WebAudioDevice> audioDevice_;
  std::unique_ptr<WebHapticDevice> hapticDevice_;
  bool audioTried_ = false;  // a browser without Web Audio is asked once
  HostInput input_;
  RealTimeStepper stepper_;
  glm::ivec2 screen_{1, 1};  // the game's screen: the canvas's size in device pixels
  glm::ivec2 canvas_{1, 1};  // drawing-buffer pixels
  glm::dvec2 css_{1, 1};     // the canvas's size in CSS pixels
  double pixelRatio_ = 1.0;  // device pixels per CSS pixel
  glm::ivec2 notedScreen_{0};
  float notedScale_ = 0.0f;
  float worldScale_ = 1.0f;  // of the canvas
  double lastFrame_ = 0;
  int shownLevel_ = 0;
  std::uint64_t sceneLoadsSeen_ = 0;
  bool firstFrameDrawn_ = false;
  bool contextLost_ = false;
  bool redrawAfterLoss_ = false;  // the page still says the picture is lost
  bool failed_ = false;
};

}  // namespace sr
