// A whole race of the longest level, headless, as the game runs it: every racer, physics, the HUD and the
// autoplay pilot at 60 fps. Two figures: simulated seconds per second of one core, and heap allocations
// per frame once the race runs (they must stay at zero: a phone's allocator stutters). Headless nobody
// hears the mix, so the mixer only keeps its voices' time; a second run mixes the sound as for a device.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "allocation_counter.h"
#include "app/session/game_session.h"
#include "game/audio/music_composer.h"
#include "game/core/game_starter.h"
#include "game/core/observer.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/mixer.h"
#include "platform/scene/engine.h"
#include "platform/splines/rail_spline.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
// The frames, counted from the start press, over which allocations are counted.
constexpr int kCountFrom = 600;
constexpr int kCountTo = 1800;
constexpr double kRaceLimit = 300.0;

// The build-list scene with the longest main rail.
int LongestLevel() {
  static const int longest = [] {
    sr::Engine::Options options;
    options.assetDir = STICKRAIL_ASSET_DIR;
    int best = 1;
    double bestLength = -1;
    int count = sr::Engine(options).SceneCountInBuild();
    for (int level = 1; level < count; ++level) {
      sr::Engine engine(options);
      engine.LoadSceneNow(level);
      sr::Entity* middle = engine.ActiveScene()->Find("Rails/Middle");
      auto* rail = middle ? middle->GetComponent<sr::RailSpline>() : nullptr;
      if (rail && rail->Length() > bestLength) {
        bestLength = rail->Length();
        best = level;
      }
    }
    return best;
  }();
  return longest;
}

// Takes the mix as a sound device would, and lets it go.
class DiscardingOutput : public sr::AudioOutput {
 public:
  void Write(const std::int16_t*, std::size_t) override {}
};

struct RaceFigures {
  double simulatedSeconds = 0;
  int framesAfterStart = 0;
  std::uint64_t allocations = 0;
  bool won = false;
  double mixedSeconds = 0;  // how far the mixer went: it runs in every race, heard or not
};

// `sound`: where the mix goes; none, as in a headless run, and the mixer only keeps time.
RaceFigures RunRace(int level, const std::string& dataDir, sr::AudioOutput* sound) {
  sr::CommandLine options;
  options.headless = true;
  options.autoplay = true;
  options.quiet = true;
  options.scene = level;
  options.dataDir = dataDir;
  RaceFigures figures;
  sr::GameSession session(options);
  std::string error;
  if (const ::sr::Status started = session.Start(); !started) {
    error = started.Message();
    std::fprintf(stderr, "race bench: %s\n", error.c_str());
    std::abort();
  }
  if (sound) session.SetAudioOutput(sound);
  sr::Engine& engine = session.GetEngine();
  bool counting = false;
  while (engine.Time().time < kRaceLimit) {
    if (GameStarter::IsGameStarted()) {
      if (figures.framesAfterStart == kCountFrom) {
        bench::StartCountingAllocations();
        counting = true;
      }
      ++figures.framesAfterStart;
    }
    if (const ::sr::Status framed = session.Frame(kFrameTime); !framed) {
      error = framed.Message();
      std::fprintf(stderr, "race bench: %s\n", error.c_str());
      std::abort();
    }
    if (counting && figures.framesAfterStart == kCountTo) {
      figures.allocations = bench::StopCountingAllocations();
      counting = false;
    }
    Observer* hub = engine.FindFirst<Observer>();
    if (hub && hub->Result() != 0) {
      figures.won = hub->Result() > 0;
      break;
    }
  }
  if (counting) figures.allocations = bench::StopCountingAllocations();
  figures.simulatedSeconds = engine.Time().time;
  figures.mixedSeconds =
      static_cast<double>(engine.System<sr::Mixer>().FramesRendered()) / sr::Mixer::kSampleRate;
  return figures;
}

void RunRaces(benchmark::State& state, sr::AudioOutput* sound) {
  const int level = LongestLevel();
  const std::string dataDir = (std::filesystem::temp_directory_path() / "stickrail-race-bench").string();
  bench::SetAllocationBacktraces(std::getenv("STICKRAIL_ALLOC_BACKTRACES") != nullptr);
  // The game's sounds are made once a process, the music a bar a frame during its first race: a race
  // before the timed ones leaves that out of a race's figure, as in every race after a run's first.
  GameStarter::ResetForNewRun();
  RunRace(level, dataDir, sound);
  double simulated = 0;
  std::uint64_t allocations = 0;
  int countedFrames = 0;
  bool allWon = true;
  double mixed = 0;
  for (auto _ : state) {
    GameStarter::ResetForNewRun();
    RaceFigures race = RunRace(level, dataDir, sound);
    simulated += race.simulatedSeconds;
    allocations += race.allocations;
    countedFrames += std::max(0, std::min(race.framesAfterStart, kCountTo) - kCountFrom);
    allWon = allWon && race.won;
    mixed += race.mixedSeconds;
  }
  std::filesystem::remove_all(dataDir);
  state.counters["level"] = level;
  state.counters["simulated_seconds_per_second"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["allocations_per_frame"] = countedFrames > 0
                                                ? static_cast<double>(allocations) / countedFrames
                                                : -1.0;  // -1: the race ended too soon
  state.counters["won"] = allWon ? 1 : 0;
  state.counters["mixed_seconds_per_race"] = mixed / static_cast<double>(state.iterations());
}

// As the game runs headless: no sound device, no --audio-out.
void BM_RaceLongestLevel(benchmark::State& state) { RunRaces(state, nullptr); }
BENCHMARK(BM_RaceLongestLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

// With the sound mixed for a device, as in a window.
void BM_RaceLongestLevelMixed(benchmark::State& state) {
  DiscardingOutput device;
  RunRaces(state, &device);
}
BENCHMARK(BM_RaceLongestLevelMixed)->Unit(benchmark::kMillisecond)->Iterations(5);

// What the races above leave out: the two music loops, written once a process during its first race.
void BM_ComposeTheMusic(benchmark::State& state) {
  std::chrono::duration<double, std::milli> took{0};
  for (auto _ : state) {
    const auto began = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(MusicComposer::Title().TakeLoop());
    benchmark::DoNotOptimize(MusicComposer::Race().TakeLoop());
    took += std::chrono::steady_clock::now() - began;
  }
  state.counters["compose_ms"] = took.count() / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ComposeTheMusic)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
