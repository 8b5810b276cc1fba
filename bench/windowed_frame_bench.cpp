// One windowed frame of a level in play: the engine step plus drawing the world and the UI, finished on
// the GPU (Mesa's software renderer under Xvfb), without the swap; work_ms is the median frame. Run under
// xvfb-run; skipped without a display. Plays the project's first level when the project has levels, else the renderer tests' track.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "app/game_session.h"
#include "render/font.h"
#include "render/renderer_2d.h"
#include "render/renderer_3d.h"
#include "render/scene_drawer.h"
#include "render/window.h"
#include "scene/engine.h"

namespace {

namespace fs = std::filesystem;

void BM_WindowedFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display; run under xvfb-run");
    return;
  }
  std::string error;
  sr::WindowSettings settings;
  settings.vsync = false;
  auto window = sr::Window::Open(settings, error);
  auto world = window ? sr::Renderer3D::Create(error) : nullptr;
  auto ui = world ? sr::Renderer2D::Create(error) : nullptr;
  auto font = ui ? sr::Font::LoadDefault(error) : nullptr;
  if (!font) {
    state.SkipWithError(error.c_str());
    return;
  }

  const fs::path dir = fs::temp_directory_path() / "stickrail_bench";
  fs::create_directories(dir);
  sr::CommandLine options;
  options.dataDir = (dir / "data").string();
  const fs::path project = STICKRAIL_ASSET_DIR;
  if (fs::exists(project / "build.json")) {
    options.scene = 1;
    std::ofstream(dir / "start.txt") << "0.5 press StartButton\n";
    options.script = (dir / "start.txt").string();
  } else {
    options.assetDir = (project.parent_path() / "tests" / "render" / "fixture_level").string();
  }
  {
    sr::GameSession session(options);
    if (!session.Start(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    sr::SceneDrawer drawer;
    const glm::ivec2 size = window->DrawableSize();
    session.GetEngine().GetInput().SetScreenSize(size);
    // Into the race before measuring.
    for (int i = 0; i < 90; ++i) session.Frame(1.0f / 60.0f, error);

    // The median frame: a stall of the shared machine now and then says nothing about the frame's cost.
    std::vector<double> workMs;
    double drawCalls = 0.0;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      session.Frame(1.0f / 60.0f, error);
      drawer.Draw(session.GetEngine(), *world, *ui, *font, size);
      glFinish();
      workMs.push_back(1000.0 * std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      drawCalls += world->DrawCalls() + ui->DrawCalls();
      window->PollEvents();
    }
    const double frames = static_cast<double>(state.iterations());
    if (!workMs.empty()) {
      std::nth_element(workMs.begin(), workMs.begin() + static_cast<std::ptrdiff_t>(workMs.size() / 2), workMs.end());
      state.counters["work_ms"] = workMs[workMs.size() / 2];
    }
    state.counters["draw_calls"] = frames > 0 ? drawCalls / frames : 0.0;
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_WindowedFrame)->Unit(benchmark::kMillisecond);

}  // namespace
