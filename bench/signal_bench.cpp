// Raising a signal with eight subscribers against a plain loop over std::function handlers, and against
// Boost.Signals2 with the same subscribers; and the scene-singleton accessor against a bare lock.
#include <benchmark/benchmark.h>

#include <boost/signals2.hpp>
#include <functional>
#include <mutex>
#include <vector>

#include "game/core/observer.h"
#include "platform/core/signal.h"
#include "platform/scene/engine.h"

namespace {

int gSink = 0;
void Handler(int v) { gSink += v; }

void BM_SignalRaise8(benchmark::State& state) {
  sr::Signal<int> signal;
  for (int i = 0; i < 8; ++i) signal.Subscribe(&Handler);
  for (auto _ : state) {
    signal.Raise(1);
    benchmark::DoNotOptimize(gSink);
  }
}
BENCHMARK(BM_SignalRaise8);

void BM_FunctionLoop8(benchmark::State& state) {
  std::vector<std::function<void(int)>> handlers(8, &Handler);
  for (auto _ : state) {
    for (auto& h : handlers) h(1);
    benchmark::DoNotOptimize(gSink);
  }
}
BENCHMARK(BM_FunctionLoop8);

void BM_BoostSignals2Raise8(benchmark::State& state) {
  boost::signals2::signal<void(int)> signal;
  for (int i = 0; i < 8; ++i) signal.connect(&Handler);
  for (auto _ : state) {
    signal(1);
    benchmark::DoNotOptimize(gSink);
  }
}
BENCHMARK(BM_BoostSignals2Raise8);

void BM_SingletonAccessor(benchmark::State& state) {
  sr::Engine engine({});
  sr::Entity& hub = engine.CreateEntity("Hub");
  hub.AddComponent<Observer>();
  Observer::Instance();  // first lookup fills the cache
  for (auto _ : state) benchmark::DoNotOptimize(Observer::Instance());
}
BENCHMARK(BM_SingletonAccessor);

void BM_RecursiveMutexLockUnlock(benchmark::State& state) {
  std::recursive_mutex m;
  for (auto _ : state) {
    m.lock();
    m.unlock();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RecursiveMutexLockUnlock);

}  // namespace
