#include "platform/analytics/analytics_kit.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <random>
#include <system_error>

namespace sr {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " session TEXT NOT NULL,"
    " seq INTEGER NOT NULL,"
    " event TEXT NOT NULL,"
    " level INTEGER NOT NULL,"
    " score INTEGER NOT NULL,"
    " time TEXT NOT NULL,"
    " UNIQUE (session, seq))";

constexpr const char* kInsert =
    "INSERT INTO events (session, seq, event, level, score, time) VALUES (?1, ?2, ?3, ?4, ?5, ?6)";

constexpr const char* kSelectAll = "SELECT id, session, seq, event, level, score, time FROM events ORDER BY id";

// A player's sessions only need to be told apart, not be secret.
std::string MakeSessionId() {
  std::random_device device;
  std::string id;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
    id += part;
  }
  return id;
}

std::string UtcNowIso8601() {
  using namespace std::chrono;
  const auto now = time_point_cast<milliseconds>(system_clock::now());
  const int millis = static_cast<int>(now.time_since_epoch().count() % 1000);
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + length, sizeof text - length, ".%03dZ", millis);
  return text;
}

// Whether the store has its events table; `status` is set to the failure if it cannot be told.
bool HasEventsTable(sqlite3* db, int& status) {
  sqlite3_stmt* query = nullptr;
  status = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'events'", -1, &query,
                              nullptr);
  bool found = false;
  if (status == SQLITE_OK) {
    const int step = sqlite3_step(query);
    found = step == SQLITE_ROW;
    status = step == SQLITE_ROW || step == SQLITE_DONE ? SQLITE_OK : step;
  }
  sqlite3_finalize(query);
  // Unreadable: let the select report the failure with the store's own message.
  return found || status != SQLITE_OK;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = sqlite3_column_text(statement, column);
  return text ? reinterpret_cast<const char*>(text) : std::string();
}

}  // namespace

AnalyticsKit::AnalyticsKit(std::string dataDir, WarningSink warn)
    : dataDir_(std::move(dataDir)),
      dbPath_((std::filesystem::path(dataDir_) / kDatabaseFile).string()),
      warn_(std::move(warn)) {}

AnalyticsKit::~AnalyticsKit() { Close(); }

void AnalyticsKit::Initialize() {
  if (initialized_) return;
  initialized_ = true;

  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  if (ec) return Fail("cannot create " + dataDir_ + ": " + ec.message());

  // No SQLITE_OPEN_URI: the path is a plain file name, whatever it contains.
  const int opened =
      sqlite3_open_v2(dbPath_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (opened != SQLITE_OK) {
    const std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(opened);
    return Fail("cannot open " + dbPath_ + ": " + reason);
  }
  sqlite3_busy_timeout(db_, 2000);

  // WAL with synchronous=FULL: each event's commit is on disk before the call returns.
  const bool ready = sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr,
                                  nullptr) == SQLITE_OK &&
                     sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK &&
                     sqlite3_prepare_v2(db_, kInsert, -1, &insert_, nullptr) == SQLITE_OK;
  if (!ready) return Fail("cannot prepare " + dbPath_ + ": " + sqlite3_errmsg(db_));

  session_ = MakeSessionId();
}

void AnalyticsKit::LevelStarted(int level, int score) { Record("level_started", level, score); }

void AnalyticsKit::LevelComplete(int level, int score) { Record("level_complete", level, score); }

void AnalyticsKit::Record(const char* event, int level, int score) {
  if (!insert_) return;

  const std::string time = UtcNowIso8601();
  sqlite3_bind_text(insert_, 1, session_.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(insert_, 2, nextSeq_);
  sqlite3_bind_text(insert_, 3, event, -1, SQLITE_STATIC);
  sqlite3_bind_int(insert_, 4, level);
  sqlite3_bind_int(insert_, 5, score);
  sqlite3_bind_text(insert_, 6, time.c_str(), -1, SQLITE_TRANSIENT);
  // Autocommit: the insert is its own transaction, synced before step returns.
  const bool written = sqlite3_step(insert_) == SQLITE_DONE;
  const std::string reason = written ? std::string() : sqlite3_errmsg(db_);
  sqlite3_reset(insert_);
  sqlite3_clear_bindings(insert_);
  if (!written) return Fail("cannot write " + dbPath_ + ": " + reason);

  ++nextSeq_;
  ++eventsSent_;
}

void AnalyticsKit::Fail(const std::string& reason) {
  Close();
  if (warn_) warn_("analytics: " + reason + "; events are not recorded");
}

void AnalyticsKit::Close() {
  sqlite3_finalize(insert_);
  insert_ = nullptr;
  sqlite3_close(db_);
  db_ = nullptr;
}

std::vector<AnalyticsEvent> AnalyticsKit::ReadAll(const std::string& dbPath, std::string* error) {
  std::vector<AnalyticsEvent> events;
  std::string failure;
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;

  // Read-write without create: a missing store is an error, not a new empty file, and a
  // write-ahead log left by a killed game can still be recovered.
  int status = sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  // A game killed between creating the store and writing its schema leaves a store without the table:
  // it holds no events, which is not an error.
  if (status == SQLITE_OK && !HasEventsTable(db, status)) {
    sqlite3_close(db);
    if (error) error->clear();
    return events;
  }
  if (status == SQLITE_OK) status = sqlite3_prepare_v2(db, kSelectAll, -1, &select, nullptr);
  if (status == SQLITE_OK) {
    while ((status = sqlite3_step(select)) == SQLITE_ROW) {
      AnalyticsEvent& event = events.emplace_back();
      event.id = sqlite3_column_int64(select, 0);
      event.session = ColumnText(select, 1);
      event.seq = sqlite3_column_int64(select, 2);
      event.event = ColumnText(select, 3);
      event.level = sqlite3_column_int(select, 4);
      event.score = sqlite3_column_int(select, 5);
      event.time = ColumnText(select, 6);
    }
  }
  if (status != SQLITE_DONE)
    failure = "cannot read " + dbPath + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(status));

  sqlite3_finalize(select);
  sqlite3_close(db);
  if (error) *error = failure;
  return events;
}

bool AnalyticsKit::DumpJsonLines(const std::string& dbPath, std::ostream& out, std::string* error) {
  std::string failure;
  for (const AnalyticsEvent& event : ReadAll(dbPath, &failure)) out << ToJsonLine(event) << '\n';
  if (error) *error = failure;
  return failure.empty();
}

std::string AnalyticsKit::ToJsonLine(const AnalyticsEvent& event) {
  nlohmann::ordered_json line;
  line["id"] = event.id;
  line["session"] = event.session;
  line["seq"] = event.seq;
  line["event"] = event.event;
  line["level"] = event.level;
  line["score"] = event.score;
  line["time"] = event.time;
  // Replace rather than throw: a damaged row must not stop the dump.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace sr
