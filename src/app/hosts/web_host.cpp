#include "app/hosts/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

#include "app/devices/web_audio_device.h"
#include "app/devices/web_haptic_device.h"
#include "app/hosts/canvas_fit.h"
#include "app/session/game_session.h"
#include "game/core/level_manager.h"
#include "game/levels/daily_race.h"
#include "game/records/records_keeper.h"
#include "game/ui/pause_menu.h"
#include "platform/analytics/analytics_kit.h"
#include "platform/log/log.h"
#include "platform/os/url_opener.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/engine.h"

namespace sr {

namespace {

constexpr const char* kCanvas = "#canvas";

// clang-format off
// The page shows its own messages (index.html): a failure replaces the canvas, the first frame ends the
// loading bar.
EM_JS(void, ShowFailure, (const char* text), {
  if (Module.onGameFailed) Module.onGameFailed(UTF8ToString(text));
});
EM_JS(void, NoteFirstFrame, (), {
  if (Module.onFirstFrame) Module.onFirstFrame();
});
EM_JS(void, NoteGraphicsLost, (), {
  if (Module.onGraphicsLost) Module.onGraphicsLost();
});
EM_JS(void, NoteGraphicsBack, (), {
  if (Module.onGraphicsBack) Module.onGraphicsBack();
});
// Where the start-up's time goes, for the benchmark (bench/web/measure.cjs) and the browser's profiler.
EM_JS(void, MarkStartup, (const char* stage), {
  performance.mark('stickrail ' + UTF8ToString(stage));
});
EM_JS(void, ShowLevel, (int level, int daily), {
  document.title = 'Stickrail \u00b7 ' + (daily ? 'Daily race' : 'Level ' + level);
});
// The race's frame work, the intervals between its frames and what it draws them with so far, for the page
// and the benchmark (bench/web/measure.cjs). `gpuMedianMs` is negative where the browser does not time the
// GPU.
EM_JS(void, PublishFrameWork, (double medianMs, double p99Ms, int frames, double renderScale,
                               double intervalMedianMs, double intervalP95Ms, double intervalP99Ms,
                               const char* antiAliasing, double gpuMedianMs, const char* renderer,
                               int canvasWidth, int canvasHeight), {
  Module.stickrailFrameWork = {medianMs: medianMs, p99Ms: p99Ms, frames: frames, renderScale: renderScale,
                               intervalMedianMs: intervalMedianMs, intervalP95Ms: intervalP95Ms,
                               intervalP99Ms: intervalP99Ms, antiAliasing: UTF8ToString(antiAliasing),
                               gpuMedianMs: gpuMedianMs >= 0 ? gpuMedianMs : null,
                               renderer: UTF8ToString(renderer), canvas: [canvasWidth, canvasHeight]};
});
// The benchmark measures a race's frames only: it asks for the figures to start again when the race is on.
EM_JS(int, FrameFiguresRestartAsked, (), {
  const asked = !!Module.stickrailRestartFrameFigures;
  Module.stickrailRestartFrameFigures = false;
  return asked ? 1 : 0;
});
// The game's screen and the canvas's backing store as they change, for the page's tests.
EM_JS(void, NoteCanvas, (int screenWidth, int screenHeight, double renderScale), {
  Module.stickrailCanvas = {screen: [screenWidth, screenHeight], renderScale: renderScale};
});
EM_JS(void, OpenInBrowser, (const char* url), {
  window.open(UTF8ToString(url), '_blank', 'noopener');
});
// clang-format on

bool KeyFromBrowser(const char* name, Key& out) {
  const std::size_t length = std::strlen(name);
  if (length == 1) {
    const char c = name[0];
    if (c >= 'a' && c <= 'z') return out = static_cast<Key>(static_cast<int>(Key::A) + (c - 'a')), true;
    if (c >= 'A' && c <= 'Z') return out = static_cast<Key>(static_cast<int>(Key::A) + (c - 'A')), true;
    if (c >= '0' && c <= '9') return out = static_cast<Key>(static_cast<int>(Key::Num0) + (c - '0')), true;
    if (c == ' ') return out = Key::Space, true;
    return false;
  }
  if (name[0] == 'F' && length <= 3) {
    const int n = std::atoi(name + 1);
    if (n >= 1 && n <= 12) return out = static_cast<Key>(static_cast<int>(Key::F1) + (n - 1)), true;
  }
  static constexpr std::pair<const char*, Key> kNamed[] = {
      {"ArrowUp", Key::Up},
      {"ArrowDown", Key::Down},
      {"Enter", Key::Return},
      {"Tab", Key::Tab},
      {"Backspace", Key::Backspace},
      {"Escape", Key::Escape},
      // A phone's Back button, where a browser reports it, is the game's Escape as on the desktop.
      {"GoBack", Key::Escape},
      {"BrowserBack", Key::Escape},
  };
  for (const auto& [text, key] : kNamed)
    if (std::strcmp(name, text) == 0) return out = key, true;
  return false;
}

EM_BOOL TouchThunk(int type, const EmscriptenTouchEvent* e, void* host) {
  static_cast<WebHost*>(host)->OnTouch(type, e);
  return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}
EM_BOOL MouseThunk(int type, const EmscriptenMouseEvent* e, void* host) {
  static_cast<WebHost*>(host)->OnMouse(type, e);
  return EM_TRUE;
}
EM_BOOL KeyThunk(int type, const EmscriptenKeyboardEvent* e, void* host) {
  static_cast<WebHost*>(host)->OnKey(type, e);
  // Only the keys that would scroll the page are kept from the browser; reload, the developer tools and
  // the rest keep working.
  return std::strncmp(e->key, "Arrow", 5) == 0 || std::strcmp(e->key, " ") == 0 ? EM_TRUE : EM_FALSE;
}
EM_BOOL VisibilityThunk(int, const EmscriptenVisibilityChangeEvent* e, void* host) {
  if (e->hidden) static_cast<WebHost*>(host)->OnHidden();
  return EM_FALSE;
}
EM_BOOL ContextLostThunk(int, const void*, void* host) {
  static_cast<WebHost*>(host)->OnContextLost();
  return EM_TRUE;  // the default is to give the context up for good; kept, the browser restores it
}
EM_BOOL ContextRestoredThunk(int, const void*, void* host) {
  static_cast<WebHost*>(host)->OnContextRestored();
  return EM_TRUE;
}

}  // namespace

// The browser does not say how often the display refreshes; nearly all phones show 60 frames a second.
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

WebHost::WebHost(const CommandLine& options)
    : options_(options),
      storage_(options.DataDirOrDefault()),
      renderer_(options, kFrameBudgetMs, kMeasuredFrames) {
  MarkStartup("main");
}

WebHost::~WebHost() {
  // The game goes first, then its sound and everything GL.
  session_.reset();
  audioDevice_.reset();
  renderer_.DropStack();
}

bool WebHost::Open(std::string& error) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  // The world draws into a target of its own, with its own depth and smoothing; the canvas only takes the
  // finished picture and the UI.
  attributes.depth = EM_FALSE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  // The renderer keeps to WebGL2's core; turning on every extension the browser offers took 30 ms of the
  // start on a software renderer.
  attributes.enableExtensionsByDefault = EM_FALSE;
  // The drawing buffer is made at its size at once instead of made small and then made again.
  FitCanvas();
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0) {
    error = "this browser cannot draw with WebGL2";
    return false;
  }
  emscripten_webgl_make_context_current(context);
  // The browser may then compile the shaders on threads of its own, side by side.
  emscripten_webgl_enable_extension(context, "KHR_parallel_shader_compile");
  MarkStartup("context");

  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, TouchThunk);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, TouchThunk);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, TouchThunk);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, TouchThunk);
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, MouseThunk);
  // Moves and releases are followed on the whole page so a drag that leaves the canvas still ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, MouseThunk);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, MouseThunk);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, KeyThunk);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, KeyThunk);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, VisibilityThunk);
  emscripten_set_webglcontextlost_callback(kCanvas, this, EM_TRUE, ContextLostThunk);
  emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_TRUE, ContextRestoredThunk);
  // Links from the game open in a new tab rather than through a desktop's handler.
  SetUrlLauncher([](const std::vector<std::string>& argv) { OpenInBrowser(argv.back().c_str()); });
  return true;
}

void WebHost::FitCanvas() {
  // The page lays the canvas out in CSS pixels; the game's screen is the device's pixels, so it stays sharp,
  // and follows the phone when it turns or the browser's bars come and go.
  double width = 1, height = 1;
  emscripten_get_element_css_size(kCanvas, &width, &height);
  const double ratio = emscripten_get_device_pixel_ratio();
  css_ = {std::max(width, 1.0), std::max(height, 1.0)};
  screen_ = {std::max(1, static_cast<int>(std::lround(css_.x * ratio))),
             std::max(1, static_cast<int>(std::lround(css_.y * ratio)))};
  pixelRatio_ = ratio;
  SizeCanvas();
}

void WebHost::SizeCanvas() {
  const CanvasFit fit = CanvasFit::For(screen_, pixelRatio_, renderer_.Scale());
  worldScale_ = fit.worldScale;
  if (fit.canvas != canvas_) {
    emscripten_set_canvas_element_size(kCanvas, fit.canvas.x, fit.canvas.y);
    canvas_ = fit.canvas;
  }
  if (screen_ != notedScreen_ || renderer_.Scale() != notedScale_) {
    notedScreen_ = screen_;
    notedScale_ = renderer_.Scale();
    NoteCanvas(screen_.x, screen_.y, notedScale_);
  }
}

void WebHost::OnTouch(int eventType, const void* event) {
  const auto& e = *static_cast<const EmscriptenTouchEvent*>(event);
  const TouchPhase phase = eventType == EMSCRIPTEN_EVENT_TOUCHSTART    ? TouchPhase::Began
                           : eventType == EMSCRIPTEN_EVENT_TOUCHEND    ? TouchPhase::Ended
                           : eventType == EMSCRIPTEN_EVENT_TOUCHCANCEL ? TouchPhase::Cancelled
                                                                       : TouchPhase::Moved;
  StartSound();
  const glm::dvec2 scale = glm::dvec2(screen_) / css_;
  for (int i = 0; i < e.numTouches; ++i) {
    const EmscriptenTouchPoint& t = e.touches[i];
    if (!t.isChanged) continue;
    // The page counts y down from the top; the game counts it up from the bottom.
    const glm::vec2 position(static_cast<float>(t.targetX * scale.x),
                             static_cast<float>(screen_.y - t.targetY * scale.y));
    input_.Finger(t.identifier, position, phase);
  }
}

void WebHost::OnMouse(int eventType, const void* event) {
  const auto& e = *static_cast<const EmscriptenMouseEvent*>(event);
  if (e.button != 0 && eventType != EMSCRIPTEN_EVENT_MOUSEMOVE) return;
  if (eventType != EMSCRIPTEN_EVENT_MOUSEMOVE) StartSound();
  // Page events come relative to the viewport; the canvas fills it, so only its origin is taken off.
  const double left = EM_ASM_DOUBLE({ return Module.canvas.getBoundingClientRect().left; });
  const double top = EM_ASM_DOUBLE({ return Module.canvas.getBoundingClientRect().top; });
  const glm::dvec2 scale = glm::dvec2(screen_) / css_;
  const glm::vec2 position(static_cast<float>((e.clientX - left) * scale.x),
                           static_cast<float>(screen_.y - (e.clientY - top) * scale.y));
  const TouchPhase phase = eventType == EMSCRIPTEN_EVENT_MOUSEDOWN ? TouchPhase::Began
                           : eventType == EMSCRIPTEN_EVENT_MOUSEUP ? TouchPhase::Ended
                                                                   : TouchPhase::Moved;
  input_.Mouse(position, phase);
}

void WebHost::OnKey(int eventType, const void* event) {
  const auto& e = *static_cast<const EmscriptenKeyboardEvent*>(event);
  const bool down = eventType == EMSCRIPTEN_EVENT_KEYDOWN;
  if (down && e.repeat) return;
  StartSound();
  if (std::strcmp(e.key, "ArrowLeft") == 0 || std::strcmp(e.key, "ArrowRight") == 0) {
    if (down) input_.ArrowSwipe(e.key[5] == 'L', glm::vec2(screen_));
    return;
  }
  Key key;
  if (!KeyFromBrowser(e.key, key)) return;
  if (down)
    input_.KeyDown(key);
  else
    input_.KeyUp(key);
}

void WebHost::OnHidden() {
  if (session_)
    if (AnalyticsKit* kit = session_->GetEngine().Analytics()) kit->PageHidden();
  // A hidden page gets no frames: the race waits on its pause panel, and what is stored goes to the browser
  // now, since a phone may close a hidden tab without a word.
  PauseRace();
  if (audioDevice_) audioDevice_->Suspend();
  storage_.Sync();
}

void WebHost::PauseRace() {
  if (session_)
    if (PauseMenu* menu = session_->GetEngine().FindFirst<PauseMenu>()) menu->Pause();
}

void WebHost::OnContextLost() {
  if (contextLost_) return;
  contextLost_ = true;
  // A race nobody can see must not be lost meanwhile.
  PauseRace();
  // Every GL object went with the context; deleting them on a lost context does nothing and says nothing.
  renderer_.DropStack();
  Log::Info("The graphics were lost; the race waits until the browser restores them");
  NoteGraphicsLost();
}

void WebHost::OnContextRestored() {
  if (!contextLost_) return;
  contextLost_ = false;
  redrawAfterLoss_ = true;
  Log::Info("The graphics are back");
  emscripten_async_call(&WebHost::PrepareThunk, this, 0);
}

void WebHost::StartSound() {
  if (!audioTried_) {
    audioTried_ = true;
    audioDevice_ = WebAudioDevice::Open();
    if (session_) session_->SetAudioOutput(audioDevice_.get());
  }
  if (audioDevice_) audioDevice_->Resume();
}

void WebHost::Fail(const std::string& message) {
  failed_ = true;
  std::cerr << "stickrail: " << message << std::endl;
  ShowFailure(message.c_str());
  emscripten_cancel_main_loop();
}

bool WebHost::StartSession() {
  MarkStartup("storage read");
  session_ = std::make_unique<GameSession>(options_);
  session_->SetAudioOutput(audioDevice_.get());
  if (const ::sr::Status started = session_->Start(); !started) {
    Fail(started.Message());
    return false;
  }
  // Where the browser cannot vibrate, the settings leave the switch out.
  hapticDevice_ = WebHapticDevice::Open();
  session_->GetEngine().Vibration().SetDevice(hapticDevice_.get());
  session_->GetEngine().Vibration().SetSupported(hapticDevice_ != nullptr);
  // The level reached and the settings are copied to the browser the moment they change, before the game
  // goes on: a phone may kill the tab at any moment after.
  if (PrefsStore* prefs = session_->GetEngine().Prefs())
    prefs->SetSaveListener([this, name = prefs->Path().filename().string()] { storage_.KeepCopy(name); });
  // So are the records: a best time or a look bought is as much the player's as the level reached.
  if (RecordsKeeper* keeper = session_->GetEngine().FindFirst<RecordsKeeper>())
    if (RecordsBook* book = keeper->Book())
      book->SetSaveListener([this, name = book->Path().filename().string()] { storage_.KeepCopy(name); });
  MarkStartup("session started");
  lastFrame_ = emscripten_get_now();
  return true;
}

void WebHost::PrepareThunk(void* host) { static_cast<WebHost*>(host)->Prepare(); }

void WebHost::Prepare() {
  // A context lost meanwhile is prepared for again when it comes back.
  if (failed_ || contextLost_ || renderer_.HasStack()) return;
  Status ready = Status::Ok();
  if (!renderer_.HasFont()) {
    ready = renderer_.LoadFont();
    MarkStartup("font");
  } else {
    ready = renderer_.MakeStack();
    if (!firstFrameDrawn_) MarkStartup("renderers");
  }
  if (!ready) return Fail(ready.Message());
  if (!renderer_.HasStack()) emscripten_async_call(&WebHost::PrepareThunk, this, 0);
}

void WebHost::FrameThunk(void* host) { static_cast<WebHost*>(host)->Frame(); }

void WebHost::Frame() {
  if (failed_) return;
  if (!session_) {
    // The stored level and settings must be back from the browser before the boot scene reads them.
    if (!renderer_.HasStack() || !storage_.Ready() || !StartSession()) return;
  }
  FitCanvas();
  const double now = emscripten_get_now();
  const double intervalMs = now - lastFrame_;
  lastFrame_ = now;

  Engine& engine = session_->GetEngine();
  engine.GetInput().SetScreenSize(screen_);
  // Real time in fixed steps, as on the desktop: a race takes as long on a phone that draws 20 frames a
  // second as on one that draws 60.
  if (const Status stepped =
          stepper_.Advance(*session_, intervalMs / 1000.0, [&] { input_.Flush(engine.GetInput()); });
      !stepped) {
    Fail(stepped.Message());
    return;
  }
  // Without a context (lost, or being made again) the game goes on undrawn: its race waits paused.
  const bool drawn = renderer_.HasStack();
  if (drawn) {
    SizeCanvas();  // at the scale picked
    renderer_.Draw(engine, screen_, canvas_, worldScale_, false);
  }
  if (drawn && redrawAfterLoss_) {
    redrawAfterLoss_ = false;
    NoteGraphicsBack();
  }
  if (FrameFiguresRestartAsked()) renderer_.RestartFigures();
  // The browser calls a frame when the display wants the next: the time since the last call is the
  // interval the player sees. As on the desktop: the work of a frame, not the wait for the display, and
  // only while the game runs. A page stays open for hours: the first minute of frames makes the figure,
  // and nothing grows after it.
  FrameSample timing;
  timing.intervalMs = intervalMs;
  timing.workMs = emscripten_get_now() - now;
  if (drawn && renderer_.AddFrame(timing, engine.IsPaused()) && renderer_.Stats().Count() % 60 == 0) {
    const FrameStats& stats = renderer_.Stats();
    PublishFrameWork(stats.WorkMedianMs(), stats.WorkP99Ms(), static_cast<int>(stats.Count()),
                     renderer_.Scale(), stats.IntervalMedianMs(), stats.IntervalP95Ms(),
                     stats.IntervalP99Ms(), AntiAliasingName(renderer_.LastAntiAliasing()),
                     stats.GpuTimed() ? stats.GpuMedianMs() : -1.0, stats.Renderer().c_str(), canvas_.x,
                     canvas_.y);
  }
  storage_.SyncIfChanged();
  // The tab shows the level being played, as the title screen does. A scene loaded at the end of this frame
  // has not started: its level manager knows the level only from its first frame on.
  const LevelManager* levels = engine.FindFirst<LevelManager>();
  if (levels && engine.SceneLoads() == sceneLoadsSeen_ && levels->CurrentLevel() != shownLevel_) {
    shownLevel_ = levels->CurrentLevel();
    ShowLevel(shownLevel_, shownLevel_ == DailyRace::kScene);
  }
  sceneLoadsSeen_ = engine.SceneLoads();
  if (!firstFrameDrawn_) {
    firstFrameDrawn_ = true;
    NoteFirstFrame();
  }
}

void WebHost::Run() {
  // The renderers and the font are made in tasks of their own: between them the browser answers the
  // requests that read the stored data back, which it cannot do while one long task runs.
  emscripten_async_call(&WebHost::PrepareThunk, this, 0);
  // 0 frames per second: the browser's own pace (requestAnimationFrame), which stops while the page is
  // hidden.
  emscripten_set_main_loop_arg(&WebHost::FrameThunk, this, 0, EM_FALSE);
}

}  // namespace sr
