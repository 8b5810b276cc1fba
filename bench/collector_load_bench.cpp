// The analytics path under load, on loopback only: 50 simulated games (each the game's own kit with a store
// of its own) send 100,000 events in all to one collector into ClickHouse, while the collector is restarted
// twice and ClickHouse once. Afterwards ClickHouse must hold every event exactly once. It reports the events
// per second that the one collector held before the first restart, and the whole run's. Bounded: it gives up
// after three minutes.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/analytics_kit.h"

namespace fs = std::filesystem;

namespace {

constexpr int kGames = 50;
constexpr int kEventsPerGame = 2000;
constexpr int kLiveEventsPerGame = 20;  // recorded while sending; the rest wait in the store from earlier
// 50 games of 2,000 events make 100,000, so the restarts in the load loop fall at 25,000, 50,000
// and 75,000 acknowledged.
constexpr int kEvents = kGames * kEventsPerGame;
constexpr auto kDeadline = std::chrono::minutes(3);

// Resolved from the running executable, so the collector binary and the scratch directory are
// found whatever the working directory.
fs::path BuildDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }
std::string ClickHouseScript() {
  return std::string(STICKRAIL_SOURCE_DIR) + "/tools/collector/clickhouse.sh";
}

bool ClickHouse(const std::string& command, const fs::path& dir) {
  const std::string line =
      "bash '" + ClickHouseScript() + "' " + command + " '" + dir.string() + "' 600 >/dev/null";
  return std::system(line.c_str()) == 0;
}

// Returns "error" when there is no answer or the status is not 200. That text equals no count, so
// the final comparisons fail on it.
std::string Query(const std::string& url, const std::string& sql) {
  httplib::Client client(url);
  client.set_read_timeout(60);
  auto answer = client.Post("/", sql, "text/plain");
  if (!answer || answer->status != 200) return "error";
  std::string body = answer->body;
  while (!body.empty() && body.back() == '\n') body.pop_back();
  return body;
}

// The collector as a process of its own, on a fixed port across its restarts.
class Collector {
 public:
  Collector(std::vector<std::string> args) : args_(std::move(args)) {}
  ~Collector() { Stop(); }
  // Blocks until the child prints its first line, which must hold the loopback address and port:
  // one ending in ":40123" sets port_ to 40123. On failure pid_ stays set, so Stop still ends and
  // reaps a child that did start.
  bool Start(int port) {
    std::vector<std::string> argv = {(BuildDir() / "stickrail-collector").string(), "serve", "--port",
                                     std::to_string(port)};
    argv.insert(argv.end(), args_.begin(), args_.end());
    int out[2];
    if (pipe(out) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> raw;
      for (auto& a : argv) raw.push_back(a.data());
      raw.push_back(nullptr);
      execv(raw[0], raw.data());
      // Reached only if execv fails. _exit keeps the forked copy from running on as a second
      // benchmark; its end of the pipe closes, and the parent reads an empty line.
      _exit(127);
    }
    // The parent must drop its own write end, or the read below would never see end of file when
    // the child dies without printing.
    close(out[1]);
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    std::smatch found;
    if (!std::regex_search(line, found, std::regex("127\\.0\\.0\\.1:([0-9]+)"))) return false;
    port_ = std::stoi(found[1]);
    return true;
  }
  // Waits for the process to be gone, so the port is free for Restart. Resetting pid_ makes a
  // second call harmless, and the guard matters because kill with -1 signals every process it may.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // Reuses the port of the first start, because the games were given that address once and keep
  // sending to it.
  bool Restart() {
    Stop();
    return Start(port_);
  }
  int Port() const { return port_; }

 private:
  std::vector<std::string> args_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// A game that played offline for a while: its unsent events wait in its store.
void FillStore(const fs::path& dir, int game) {
  {
    // The kit sets up the store that the INSERT below relies on; the scope ends it before SQLite
    // opens the same file.
    sr::AnalyticsKit kit(dir.string(), nullptr);
    kit.Initialize();
  }
  sqlite3* db = nullptr;
  sqlite3_open((dir / sr::AnalyticsKit::kDatabaseFile).c_str(), &db);
  // 32 hex digits and the terminator. Each game gets its own session, so (session, seq) pairs
  // never repeat across games.
  char session[33];
  std::snprintf(session, sizeof session, "%032x", game + 1);
  // Counts i from 1 to 1,980 and inserts a row for each: i = 7 becomes a level_started of level 3,
  // i = 8 a level_complete of level 4.
  const std::string fill =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(kEventsPerGame - kLiveEventsPerGame) +
      ") INSERT INTO events (session, seq, event, level, score, time, version, platform) SELECT '" + session +
      "', i, CASE i % 2 WHEN 1 THEN 'level_started' ELSE 'level_complete' END, 1 + i % 5, 99,"
      " '2026-03-01T10:00:00.000Z', '1.0.0', 'linux' FROM n";
  sqlite3_exec(db, fill.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void BM_CollectorLoad(benchmark::State& state) {
  const fs::path root = BuildDir() / "bench-collector";
  for (auto _ : state) {
    fs::remove_all(root / "games");
    if (!ClickHouse("start", root / "clickhouse")) return state.SkipWithError("ClickHouse does not start");
    std::ifstream portFile(root / "clickhouse" / "http_port");
    int clickhousePort = 0;
    portFile >> clickhousePort;
    const std::string clickhouse = "http://127.0.0.1:" + std::to_string(clickhousePort);
    const std::string database = "load_" + std::to_string(getpid());
    Query(clickhouse, "DROP DATABASE IF EXISTS " + database);
    // Every game comes from 127.0.0.1 here: the per-client limit would count them as one.
    Collector collector(
        {"--clickhouse", clickhouse, "--database", database, "--client-rate", "0", "--threads", "64"});
    if (!collector.Start(0)) return state.SkipWithError("the collector does not start");

    for (int game = 0; game < kGames; ++game) FillStore(root / "games" / std::to_string(game), game);
    std::vector<std::unique_ptr<sr::AnalyticsKit>> kits;
    // The clock starts once the stores are filled, so filling them is in neither rate.
    const auto start = std::chrono::steady_clock::now();
    for (int game = 0; game < kGames; ++game) {
      auto& kit = kits.emplace_back(
          std::make_unique<sr::AnalyticsKit>((root / "games" / std::to_string(game)).string(), nullptr));
      sr::UploadSettings settings;
      settings.collectorUrl = "http://127.0.0.1:" + std::to_string(collector.Port());
      (void)kit->SendTo(settings);
      kit->Initialize();
    }
    auto acknowledged = [&] {
      int sum = 0;
      for (const auto& kit : kits) sum += kit->Upload().eventsAcknowledged;
      return sum;
    };
    // The games play on while they send; the collector and ClickHouse are restarted at set points.
    double firstPhaseRate = 0;
    int live = 0;
    // Restarts done so far, 0 to 3; each happens once and in this order.
    int step = 0;
    bool failed = false;
    // The stores hold only 99,000 events, so the loop can't finish before the live ones are
    // recorded and acknowledged too.
    while (acknowledged() < kEvents) {
      if (std::chrono::steady_clock::now() - start > kDeadline) {
        failed = true;
        break;
      }
      if (live < kLiveEventsPerGame) {
        for (auto& kit : kits) kit->LevelStarted(1 + live % 5, 99);
        ++live;
      }
      const int done = acknowledged();
      if (step == 0 && done >= kEvents / 4) {
        firstPhaseRate =
            done / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!collector.Restart()) failed = true;
        ++step;
      } else if (step == 1 && done >= kEvents / 2) {
        // The collector stays up meanwhile. ClickHouse must come back on the same port, since the
        // collector and the queries below keep the first address.
        if (!ClickHouse("stop", root / "clickhouse") || !ClickHouse("start", root / "clickhouse"))
          failed = true;
        ++step;
      } else if (step == 2 && done >= 3 * kEvents / 4) {
        if (!collector.Restart()) failed = true;
        ++step;
      }
      if (failed) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Read before kits.clear(), after which the sum would be 0.
    const int sent = acknowledged();
    kits.clear();
    collector.Stop();
    // If the last events arrive between two polls, a restart may never have happened; such a run
    // is not reported.
    if (failed || step != 3) return state.SkipWithError("the games did not get every event through in time");

    const std::string counted = Query(clickhouse, "SELECT count() FROM " + database + ".events FINAL");
    // The total alone could hide a loss: 99,999 different events and one repeat also count
    // 100,000.
    const std::string repeated =
        Query(clickhouse, "SELECT count() FROM (SELECT session, seq, count() AS n FROM " + database +
                              ".events FINAL GROUP BY session, seq HAVING n > 1)");
    // Without FINAL, repeats that ClickHouse has not merged yet still count: 100,300 rows would
    // report 300 received twice.
    const std::string received = Query(clickhouse, "SELECT count() FROM " + database + ".events");
    Query(clickhouse, "DROP DATABASE IF EXISTS " + database);
    ClickHouse("stop", root / "clickhouse");
    if (sent != kEvents || counted != std::to_string(kEvents) || repeated != "0")
      return state.SkipWithError(("ClickHouse holds " + counted + " events of " + std::to_string(kEvents) +
                                  ", " + repeated + " twice")
                                     .c_str());
    state.counters["events"] = kEvents;
    state.counters["events_per_second_one_collector"] = firstPhaseRate;
    state.counters["events_per_second_with_restarts"] = kEvents / seconds;
    state.counters["events_received_twice"] = std::stod(received) - kEvents;
    state.counters["seconds"] = seconds;
  }
}
// Real time, because the work is done largely in other processes, which this thread's CPU time
// would miss.
BENCHMARK(BM_CollectorLoad)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
