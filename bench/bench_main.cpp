#include <benchmark/benchmark.h>

#include "game/game_components.h"
#include "platform/scene/type_registry.h"

// The benchmarks' own main: the races load scenes, which name registered components.
int main(int argc, char** argv) {
  RegisterGameComponents(sr::TypeRegistry::Instance());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
