// Making one generated level and proving it fair (the generator's layout, the builder, the validator's
// races), as the game does before it offers the level: the median over 50 seeds at an easy, a middling and
// the hardest difficulty, on one core. The counter `first_try` is the share of seeds whose first layout
// passed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/proving/level_maker.h"

namespace {

constexpr int kSeeds = 50;

void BM_MakeAndProveLevel(benchmark::State& state) {
  const int difficulty = static_cast<int>(state.range(0));
  sr::CommandLine options;
  options.quiet = true;
  std::vector<double> seconds;
  int firstTry = 0, made = 0;
  for (auto _ : state) {
    seconds.clear();
    firstTry = made = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
      const auto start = std::chrono::steady_clock::now();
      const sr::LevelMaker::Made level =
          sr::LevelMaker::Make(options, static_cast<uint64_t>(seed), difficulty, 21, "generated/bench.json");
      seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      made += level.ok;
      firstTry += level.ok && level.tries == 1;
    }
  }
  std::sort(seconds.begin(), seconds.end());
  state.counters["median_s"] = seconds[seconds.size() / 2];
  state.counters["slowest_s"] = seconds.back();
  state.counters["first_try"] = static_cast<double>(firstTry) / kSeeds;
  state.counters["made"] = static_cast<double>(made) / kSeeds;
}
BENCHMARK(BM_MakeAndProveLevel)->Arg(4)->Arg(12)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
