#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "collector/clickhouse_client.h"

namespace collector {

// What the funnel page shows: per level, the sessions that started it, completed it and stopped there
// (started it and did not complete it), and the level starts of each day.
struct FunnelFigures {
  struct Level {
    int level = 0;
    std::int64_t started = 0;
    std::int64_t completed = 0;
    std::int64_t stopped = 0;
    // Of the sessions that started the level, the share that stopped there (0 when none started it).
    double StoppedShare() const { return started > 0 ? static_cast<double>(stopped) / started : 0.0; }
  };
  struct Day {
    std::string date;  // YYYY-MM-DD
    std::int64_t starts = 0;
  };
  std::vector<Level> levels;  // by level
  std::vector<Day> days;      // every day from the first to the last with events, none missing
  std::int64_t sessions = 0;
  std::int64_t events = 0;

  // Read from the events table, each event once (FINAL). The game reports a level's completion with the
  // number of the level after it; the figures put it back on the level that was completed.
  static sr::Result<FunnelFigures> Query(const ClickHouseClient& clickhouse, const std::string& table);
  // Days missing between the first and the last get 0 starts.
  static std::vector<Day> FillDays(const std::vector<Day>& days);
};

}  // namespace collector
