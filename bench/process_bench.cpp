// The game as a player's phone starts it: the time from process start to the first frame of level 1
// (headless, straight into the level, so without the boot scene's wait) beside the time the same binary
// takes to print its help (loading it and its libraries, and no more), and the peak resident memory of a
// headless race. All run the real binary, which sits next to this one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string BesideThis(const char* name) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// Runs the game with these arguments, its error output thrown away and its output into `out` (or thrown
// away); returns its resource usage.
rusage RunProgram(std::vector<std::string> args, const char* out = "/dev/null") {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return usage;
}

rusage RunGame(std::vector<std::string> args) {
  args.insert(args.begin(), BesideThis("stickrail"));
  return RunProgram(std::move(args));
}

std::string TempDataDir() {
  return (std::filesystem::temp_directory_path() / "stickrail-process-bench").string();
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
  double totalMs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    RunGame({"--headless", "--scene", "1", "--seconds", "0.02", "--data-dir", TempDataDir()});
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["startup_ms"] = totalMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_StartUpToHelp(benchmark::State& state) {
  double totalMs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    RunGame({"--help"});
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["startup_ms"] = totalMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartUpToHelp)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The race forked from stickrail_peak_memory, which reports the race's peak alone: the benchmark's own high
// water mark would count in the peak of a child of its own.
void BM_PeakMemoryOfRace(benchmark::State& state) {
  long peakKb = 0;
  const std::string report = TempDataDir() + "-peak";
  for (auto _ : state) {
    RunProgram({BesideThis("stickrail_peak_memory"), BesideThis("stickrail"), "--headless", "--scene", "1",
                "--autoplay", "--seconds", "60", "--data-dir", TempDataDir()},
               report.c_str());
    std::ifstream in(report);
    long kb = 0;
    if (!(in >> kb)) std::abort();
    peakKb = std::max(peakKb, kb);
  }
  std::filesystem::remove_all(TempDataDir());
  std::filesystem::remove(report);
  state.counters["peak_rss_mb"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_PeakMemoryOfRace)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
