/*
 * Creates the events table in ClickHouse and appends batches to it. Insert runs Ensure while the
 * table is unconfirmed, lets Rows turn the events into JSON lines and sends them as one statement.
 */
#include "collector/event_table.h"

#include <nlohmann/json.hpp>

namespace collector {

EventTable::EventTable(const ClickHouseClient& clickhouse, std::string database)
    : clickhouse_(clickhouse), database_(std::move(database)) {}

// Can be repeated at will, as both statements do nothing when their object exists. The name is
// checked first because it goes into the SQL unquoted.
sr::Status EventTable::Ensure() {
  if (!IsPlainIdentifier(database_)) return sr::Status::Error("\"" + database_ + "\" is not a database name");
  sr::Result<std::string> made = clickhouse_.Query("CREATE DATABASE IF NOT EXISTS " + database_);
  if (made)
    made = clickhouse_.Query(
        "CREATE TABLE IF NOT EXISTS " + Name() +
        " (session String, seq UInt64, event String, level Int32, score Int32,"
        " time DateTime('UTC'), millis UInt16, version String, platform String,"
        " received DateTime('UTC'))"
        " ENGINE = ReplacingMergeTree() PARTITION BY toYYYYMM(time) ORDER BY (session, seq)");
  if (!made) return made.GetStatus();
  // Set only after both statements succeeded; until then each Insert tries again.
  ensured_ = true;
  return sr::Status::Ok();
}

std::string EventTable::Rows(const std::vector<CollectedEvent>& events, std::int64_t receivedUnix) {
  std::string rows;
  for (const CollectedEvent& event : events) {
    nlohmann::ordered_json row;
    row["session"] = event.session;
    row["seq"] = event.seq;
    row["event"] = event.event;
    row["level"] = event.level;
    row["score"] = event.score;
    // Sent as a plain number, which ClickHouse reads into a DateTime as seconds since 1970.
    row["time"] = event.unixSeconds;
    row["millis"] = event.millis;
    row["version"] = event.version;
    row["platform"] = event.platform;
    row["received"] = receivedUnix;
    rows += row.dump();
    rows += '\n';
  }
  return rows;
}

sr::Status EventTable::Insert(const std::vector<CollectedEvent>& events, std::int64_t receivedUnix) {
  // A ClickHouse started afresh (or a first batch before it was up) gets its table first.
  if (!ensured_)
    if (sr::Status made = Ensure(); !made) return made;
  sr::Status inserted = clickhouse_.InsertJsonRows(Name(), Rows(events, receivedUnix));
  if (!inserted && inserted.Message().find("doesn't exist") != std::string::npos) {
    // Cleared before the table is remade, so if that fails the next batch starts with Ensure. The
    // insert is repeated just once.
    ensured_ = false;
    if (sr::Status made = Ensure(); !made) return made;
    inserted = clickhouse_.InsertJsonRows(Name(), Rows(events, receivedUnix));
  }
  return inserted;
}

}  // namespace collector
