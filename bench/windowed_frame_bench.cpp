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

#include "app/hosts/anti_aliasing_choice.h"
#include "app/hosts/frame_stats.h"
#include "app/hosts/game_clock.h"
#include "app/hosts/render_scale_controller.h"
#include "app/session/game_session.h"
#include "platform/scene/engine.h"
#include "render/font.h"
#include "render/render_stack.h"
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
  std::unique_ptr<sr::Font> font;
  std::unique_ptr<sr::RenderStack> render;
  sr::Status ready = sr::Font::LoadDefault().TakeInto(font);
  if (ready) ready = sr::RenderStack::Create(*font).TakeInto(render);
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
    const glm::ivec2 size = window->DrawableSize();
    engine.GetInput().SetScreenSize(size);
    // Into the race before measuring.
    for (int i = 0; i < 90; ++i) session.Frame(1.0f / 60.0f);

    // The window's own frame: real-time steps, the world at the quality the controller picks, the UI at
    // full size.
    sr::RenderScaleController scaler(1000.0 / 60.0, sr::WorldTarget::kMinScale, sr::WorldTarget::kMaxScale);
    const sr::AntiAliasingChoice antiAliasing;
    sr::GameClock clock;
    std::vector<double> intervals, work, swap, gpu;
    double drawCalls = 0.0;
    Clock::time_point lastPresent = Clock::now(), lastStart = lastPresent;
    const auto frame = [&](bool measured) {
      window->PollEvents();
      const Clock::time_point start = Clock::now();
      clock.AddRealTime(std::chrono::duration<double>(start - lastStart).count());
      lastStart = start;
      while (clock.TakeStep()) session.Frame(static_cast<float>(sr::GameClock::kStepSeconds));
      const sr::AntiAliasing mode = antiAliasing.Mode(nullptr, scaler, render->MultisampleAvailable());
      render->Draw(engine, size, scaler.Scale(), mode, false);
      const Clock::time_point swapStart = Clock::now();
      window->Swap();
      const Clock::time_point presented = Clock::now();
      const double interval = Milliseconds(presented - lastPresent);
      lastPresent = presented;
      scaler.AddFrame(interval);
      for (const sr::GpuFrameTimer::Result& timed : render->GpuTimes()) {
        scaler.AddGpuTime(timed.ms, timed.drawnWith);
        if (measured) gpu.push_back(timed.ms);
      }
      if (!measured) return;
      intervals.push_back(interval);
      work.push_back(Milliseconds(swapStart - start));
      swap.push_back(Milliseconds(presented - swapStart));
      drawCalls += render->DrawCalls();
    };
    // Until the controller has held its choice for a whole window: it climbs a step a window.
    int held = 0;
    for (int i = 0;
         i < kMaxWarmUpFrames && (i < kWarmUpFrames || held <= sr::RenderScaleController::kWindowFrames * 2);
         ++i) {
      const int changes = scaler.Changes();
      frame(false);
      held = scaler.Changes() == changes ? held + 1 : 0;
    }
    const int settledChanges = scaler.Changes();
    for (auto _ : state) frame(true);

    Report(state, intervals, size);
    state.counters["work_ms"] = sr::FrameStats::Percentile(work, 0.5);
    state.counters["swap_ms"] = sr::FrameStats::Percentile(swap, 0.5);
    state.counters["gpu_ms"] = sr::FrameStats::Percentile(gpu, 0.5);
    state.counters["render_scale"] = scaler.Scale();
    state.counters["scale_changes_while_measured"] = scaler.Changes() - settledChanges;
    state.counters["anti_aliasing"] = scaler.AntiAliased() ? 1 : 0;
    state.counters["world_a_frame_late"] = render->WorldAFrameLate() ? 1 : 0;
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

    // The floor of this design, in blocks as the empty frame: the world's target at the lowest scale,
    // only cleared, scaled up to the window with no UI over it, and swapped. No world or UI can cost less.
    std::unique_ptr<sr::WorldFrames> floorFrames;
    if (const sr::Status made = sr::WorldFrames::Create().TakeInto(floorFrames); !made) {
      state.SkipWithError(made.Message().c_str());
      return;
    }
    floorFrames->SetOverlap(render->WorldAFrameLate());
    std::vector<double> floor;
    for (int block = 0; block < 4; ++block) {
      Clock::time_point last = Clock::now();
      for (int i = 0; i < 40; ++i) {
        window->PollEvents();
        floorFrames->Draw(
            size, sr::WorldTarget::kMinScale, sr::AntiAliasing::Off, false,
            [](glm::ivec2) {
              glClearColor(0.74f, 0.90f, 1.0f, 1.0f);
              glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            },
            [] {});
        window->Swap();
        const Clock::time_point now = Clock::now();
        if (i >= 10) floor.push_back(Milliseconds(now - last));
        last = now;
      }
      for (int i = 0; i < 30; ++i) frame(false);
    }
    state.counters["floor_interval_ms"] = sr::FrameStats::Percentile(floor, 0.5);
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
