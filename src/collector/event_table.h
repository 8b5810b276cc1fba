#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "collector/clickhouse_client.h"
#include "collector/collected_event.h"

namespace collector {

// The events' table in ClickHouse: keyed by (session, seq) in a ReplacingMergeTree, so that an event sent
// twice (a lost acknowledgement, a killed game) is counted once by any query that reads it FINAL.
class EventTable {
 public:
  EventTable(const ClickHouseClient& clickhouse, std::string database);

  // Creates the database and the table if they are not there.
  sr::Status Ensure();
  // The batch in one INSERT; ok only once ClickHouse has it. `receivedUnix` is the collector's clock.
  sr::Status Insert(const std::vector<CollectedEvent>& events, std::int64_t receivedUnix);
  // db.events, for queries.
  std::string Name() const { return database_ + ".events"; }
  // The JSONEachRow body of an insert.
  static std::string Rows(const std::vector<CollectedEvent>& events, std::int64_t receivedUnix);

 private:
  const ClickHouseClient& clickhouse_;
  std::string database_;
  std::atomic<bool> ensured_{false};
};

}  // namespace collector
