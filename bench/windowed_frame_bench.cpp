// Windowed frames as the player sees them: the interval from one presented frame to the next, swap
// included (Mesa's software renderer does its drawing inside the swap). Run under xvfb-run with
// LP_NUM_THREADS=2, the stand-in for a weak phone GPU; skipped without a display. Two sizes: 540 x 960
// and a phone's 1080 x 1920. The empty frame (clear and swap only, in a colour-only window as the game's)
// is what the display path alone costs; the level in play is the first level racing, drawn as the window
// draws it, at the render scale the adaptive controller settles on. Plays the project's first level when the
// project has levels, else the renderer tests' track.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/hosts/frame_stats.h"
#include "app/hosts/game_clock.h"
#include "app/hosts/render_scale_controller.h"
#include "app/session/game_session.h"
#include "platform/scene/engine.h"
#include "render/font.h"
#include "render/renderer_2d.h"
#include "render/renderer_3d.h"
#include "render/scene_drawer.h"
#include "render/window.h"
#include "render/world_frames.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWarmUpFrames = 150;     // at least: the scale controller's probe and first windows
constexpr int kMaxWarmUpFrames = 900;  // a controller still changing by then is measured as it is
constexpr int kMeasuredFrames = 120;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::unique_ptr<sr::Window> OpenWindow(benchmark::State& state, int width, int height) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display; run under xvfb-run");
    return nullptr;
  }
  sr::WindowSettings settings;
  settings.width = width;
  settings.height = height;
  settings.vsync = false;
  settings.resizable = false;
  auto window = sr::Window::Open(settings);
  if (!window) {
    state.SkipWithError(window.Message().c_str());
    return nullptr;
  }
  return std::move(window.Value());
}

void Report(benchmark::State& state, std::vector<double>& intervals, glm::ivec2 drawable) {
  state.counters["interval_ms"] = sr::FrameStats::Percentile(intervals, 0.5);
  state.counters["width"] = drawable.x;
  state.counters["height"] = drawable.y;
}

// One frame that only clears the window and swaps; its interval from `last`, which it moves on.
double ClearAndSwap(sr::Window& window, Clock::time_point& last) {
  window.PollEvents();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClearColor(0.74f, 0.90f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  window.Swap();
  const Clock::time_point now = Clock::now();
  const double interval = Milliseconds(now - last);
  last = now;
  return interval;
}

void EmptyFrame(benchmark::State& state, int width, int height) {
  auto window = OpenWindow(state, width, height);
  if (!window) return;
  std::vector<double> intervals;
  Clock::time_point last = Clock::now();
  int frame = 0;
  for (auto _ : state) {
    for (int i = frame++ == 0 ? kWarmUpFrames / 5 : 0; i >= 0; --i) {
      const double interval = ClearAndSwap(*window, last);
      if (i == 0) intervals.push_back(interval);
    }
  }
  Report(state, intervals, window->DrawableSize());
}

void LevelFrame(benchmark::State& state, int width, int height) {
  auto window = OpenWindow(state, width, height);
  if (!window) return;
  std::unique_ptr<sr::Renderer3D> world;
  std::unique_ptr<sr::Renderer2D> ui;
  std::unique_ptr<sr::Font> font;
  std::unique_ptr<sr::WorldFrames> frames;
  sr::Status ready = sr::Renderer3D::Create().TakeInto(world);
  if (ready) ready = sr::Renderer2D::Create().TakeInto(ui);
  if (ready) ready = sr::Font::LoadDefault().TakeInto(font);
  if (ready) ready = sr::WorldFrames::Create().TakeInto(frames);
  if (!ready) {
    state.SkipWithError(ready.Message().c_str());
    return;
  }
  std::string error;

  const fs::path dir = fs::temp_directory_path() / "stickrail_bench";
  fs::create_directories(dir);
  sr::CommandLine options;
  options.dataDir = (dir / "data").string();
  options.quiet = true;
  const fs::path project = STICKRAIL_ASSET_DIR;
  if (fs::exists(project / "build.json")) {
    options.scene = 1;
    options.autoplay = true;  // keeps the race going past the first walls, as a player would
  } else {
    options.assetDir = (project.parent_path() / "tests" / "render" / "fixture_level").string();
  }
  {
    sr::GameSession session(options);
    if (const ::sr::Status started = session.Start(); !started) {
      error = started.Message();
      state.SkipWithError(error.c_str());
      return;
    }
    sr::Engine& engine = session.GetEngine();
    sr::SceneDrawer drawer;
    const glm::ivec2 size = window->DrawableSize();
    engine.GetInput().SetScreenSize(size);
    // Into the race before measuring.
    for (int i = 0; i < 90; ++i) session.Frame(1.0f / 60.0f);

    // The window's own frame: real-time steps, the world at the adaptive scale, the UI at full size.
    sr::RenderScaleController scaler(1000.0 / 60.0, sr::WorldTarget::kMinScale, sr::WorldTarget::kMaxScale);
    sr::GameClock clock;
    bool antiAliasing = true;
    std::vector<double> intervals, work, swap;
    double drawCalls = 0.0;
    Clock::time_point lastPresent = Clock::now(), lastStart = lastPresent;
    const auto frame = [&](bool measured) {
      window->PollEvents();
      const Clock::time_point start = Clock::now();
      clock.AddRealTime(std::chrono::duration<double>(start - lastStart).count());
      lastStart = start;
      while (clock.TakeStep()) session.Frame(static_cast<float>(sr::GameClock::kStepSeconds));
      antiAliasing = antiAliasing && !scaler.AtFloorAndSlow();
      frames->Draw(
          size, scaler.Scale(), antiAliasing ? sr::AntiAliasing::EdgeFilter : sr::AntiAliasing::Off, false,
          [&](glm::ivec2 worldSize) { drawer.DrawWorld(engine, *world, worldSize); },
          [&] { drawer.DrawUi(engine, *ui, *font, size); });
      const Clock::time_point swapStart = Clock::now();
      window->Swap();
      const Clock::time_point presented = Clock::now();
      const double interval = Milliseconds(presented - lastPresent);
      lastPresent = presented;
      scaler.AddFrame(interval);
      if (!measured) return;
      intervals.push_back(interval);
      work.push_back(Milliseconds(swapStart - start));
      swap.push_back(Milliseconds(presented - swapStart));
      drawCalls += world->DrawCalls() + frames->DrawCalls() + ui->DrawCalls();
    };
    // Until the controller has held its scale and the edge filter's choice for a whole window: a probe
    // that guessed high takes a few windows more to step down to where it settles.
    int held = 0;
    for (int i = 0;
         i < kMaxWarmUpFrames && (i < kWarmUpFrames || held <= sr::RenderScaleController::kWindowFrames);
         ++i) {
      const float scale = scaler.Scale();
      const bool filtered = antiAliasing;
      frame(false);
      held = scaler.Scale() == scale && antiAliasing == filtered ? held + 1 : 0;
    }
    const float settledScale = scaler.Scale();
    const bool settledFilter = antiAliasing;
    for (auto _ : state) frame(true);

    Report(state, intervals, size);
    state.counters["work_ms"] = sr::FrameStats::Percentile(work, 0.5);
    state.counters["swap_ms"] = sr::FrameStats::Percentile(swap, 0.5);
    state.counters["render_scale"] = scaler.Scale();
    state.counters["scale_changes_while_measured"] =
        scaler.Scale() != settledScale || antiAliasing != settledFilter ? 1 : 0;
    state.counters["anti_aliasing"] = antiAliasing ? 1 : 0;
    state.counters["world_a_frame_late"] = frames->Overlaps() ? 1 : 0;
    state.counters["draw_calls"] =
        intervals.empty() ? 0.0 : drawCalls / static_cast<double>(intervals.size());
    // The empty frame again in this very window, in blocks between the level's own, so that the figure
    // the level is held to comes from the same window, its buffers where they are and the rasteriser's
    // threads as warm. The level's frames between the blocks are not measured.
    std::vector<double> empty;
    for (int block = 0; block < 4; ++block) {
      Clock::time_point last = Clock::now();
      for (int i = 0; i < 40; ++i) {
        const double interval = ClearAndSwap(*window, last);
        if (i >= 10) empty.push_back(interval);
      }
      for (int i = 0; i < 30; ++i) frame(false);
    }
    state.counters["empty_interval_ms"] = sr::FrameStats::Percentile(empty, 0.5);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// Separate names, so the figures table can tell the sizes apart.
void BM_EmptyFrame540x960(benchmark::State& state) { EmptyFrame(state, 540, 960); }
void BM_EmptyFrame1080x1920(benchmark::State& state) { EmptyFrame(state, 1080, 1920); }
void BM_WindowedFrame540x960(benchmark::State& state) { LevelFrame(state, 540, 960); }
void BM_WindowedFrame1080x1920(benchmark::State& state) { LevelFrame(state, 1080, 1920); }
BENCHMARK(BM_EmptyFrame540x960)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames)->UseRealTime();
BENCHMARK(BM_EmptyFrame1080x1920)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames)->UseRealTime();
BENCHMARK(BM_WindowedFrame540x960)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames)->UseRealTime();
BENCHMARK(BM_WindowedFrame1080x1920)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMeasuredFrames)
    ->UseRealTime();

}  // namespace
