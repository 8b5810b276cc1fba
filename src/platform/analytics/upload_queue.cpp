/*
 * Reads unsent rows of the events table into JSON batches and writes the outcome of each send back
 * into their sent column. Next builds a body from the oldest rows and keeps their ids; once the
 * outcome is known, the same ids go to Mark, which updates them in one transaction and trims old
 * handled rows. Nothing is reserved in between: until Mark commits, another Next returns the same
 * events.
 */
#include "platform/analytics/upload_queue.h"

#include <sqlite3.h>

#include <nlohmann/json.hpp>

namespace sr {
namespace {

// How long a statement waits for another connection's lock before it fails as busy.
constexpr int kBusyMilliseconds = 2000;

constexpr const char* kSelectUnsent =
    "SELECT id, session, seq, event, level, score, time, version, platform FROM events WHERE sent = 0 "
    "ORDER BY id LIMIT ?1";

// The newest handled rows stay; the older ones go.
constexpr const char* kTrimHandled =
    "DELETE FROM events WHERE sent != 0 AND id < (SELECT id FROM events WHERE sent != 0 "
    "ORDER BY id DESC LIMIT 1 OFFSET ?1)";

std::string Text(sqlite3_stmt* statement, int column) {
  // A NULL column gives a null pointer, turned into an empty string here. The text is copied
  // because SQLite's pointer lasts only until the next step or finalize.
  const auto* text = sqlite3_column_text(statement, column);
  return text ? reinterpret_cast<const char*>(text) : std::string();
}

// One connection for one call; closed on every way out.
class Connection {
 public:
  explicit Connection(const std::string& path) {
    // No create: a store that is not there (yet) has nothing to send.
    status_ = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (status_ == SQLITE_OK) sqlite3_busy_timeout(db_, kBusyMilliseconds);
  }
  // A failed open usually leaves a handle too, so it is closed whatever the status; closing null
  // does nothing. Statements must be finalized before this runs, or SQLite refuses to close.
  ~Connection() { sqlite3_close(db_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool IsOpen() const { return status_ == SQLITE_OK; }
  sqlite3* Db() const { return db_; }
  std::string Error() const { return db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(status_); }

 private:
  sqlite3* db_ = nullptr;
  int status_ = SQLITE_OK;
};

}  // namespace

UploadQueue::UploadQueue(std::string dbPath) : dbPath_(std::move(dbPath)) {}

Result<UploadBatch> UploadQueue::Next(std::size_t maxEvents, std::size_t maxBytes) const {
  Connection connection(dbPath_);
  if (!connection.IsOpen()) return Status::Error("cannot open " + dbPath_ + ": " + connection.Error());
  sqlite3_stmt* select = nullptr;
  int status = sqlite3_prepare_v2(connection.Db(), kSelectUnsent, -1, &select, nullptr);
  if (status == SQLITE_OK) sqlite3_bind_int64(select, 1, static_cast<sqlite3_int64>(maxEvents));

  static constexpr std::string_view kHead = "{\"events\":[";
  static constexpr std::string_view kTail = "]}";
  UploadBatch batch;
  batch.body = kHead;
  while (status == SQLITE_OK && (status = sqlite3_step(select)) == SQLITE_ROW) {
    // Back to OK, or the loop's condition would stop it after one row.
    status = SQLITE_OK;
    nlohmann::ordered_json event;
    event["session"] = Text(select, 1);
    event["seq"] = sqlite3_column_int64(select, 2);
    event["event"] = Text(select, 3);
    event["level"] = sqlite3_column_int(select, 4);
    event["score"] = sqlite3_column_int(select, 5);
    event["time"] = Text(select, 6);
    event["version"] = Text(select, 7);
    event["platform"] = Text(select, 8);
    // Replace rather than throw: a damaged row is the collector's to refuse, not a reason to stop sending.
    const std::string text = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::size_t separator = batch.ids.empty() ? 0 : 1;
    // The tail is counted before it is added, so the finished body never exceeds maxBytes. With a
    // limit of 100, a first event of 60 bytes makes 11 + 60 + 2 = 73 and fits; a second of 30
    // would make 71 + 1 + 30 + 2 = 104 and waits for the next batch.
    if (batch.body.size() + separator + text.size() + kTail.size() > maxBytes) {
      // Only the id is kept, not the text, so that the caller can mark the row and get past it.
      if (batch.ids.empty()) {
        batch.ids.push_back(sqlite3_column_int64(select, 0));
        batch.tooLarge = true;
      }
      status = SQLITE_DONE;
      break;
    }
    if (separator) batch.body += ',';
    batch.body += text;
    batch.ids.push_back(sqlite3_column_int64(select, 0));
  }
  // Taken before the finalize, which may replace the connection's message.
  const std::string error = connection.Error();
  sqlite3_finalize(select);
  if (status != SQLITE_DONE && status != SQLITE_OK)
    return Status::Error("cannot read " + dbPath_ + ": " + error);
  batch.body += kTail;
  return batch;
}

Status UploadQueue::Mark(const UploadBatch& batch, int state) const {
  if (batch.ids.empty()) return Status::Ok();
  Connection connection(dbPath_);
  if (!connection.IsOpen()) return Status::Error("cannot open " + dbPath_ + ": " + connection.Error());
  sqlite3* db = connection.Db();
  sqlite3_stmt* update = nullptr;
  sqlite3_stmt* trim = nullptr;
  // Takes the write lock at once, so that waiting for another writer happens here and not halfway
  // through the updates.
  int status = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (status == SQLITE_OK)
    status = sqlite3_prepare_v2(db, "UPDATE events SET sent = ?1 WHERE id = ?2", -1, &update, nullptr);
  for (std::size_t i = 0; status == SQLITE_OK && i < batch.ids.size(); ++i) {
    sqlite3_bind_int(update, 1, state);
    sqlite3_bind_int64(update, 2, batch.ids[i]);
    status = sqlite3_step(update);
    if (status == SQLITE_DONE) status = SQLITE_OK;
    // A stepped statement must be reset before it can be bound to the next id.
    sqlite3_reset(update);
  }
  if (status == SQLITE_OK) status = sqlite3_prepare_v2(db, kTrimHandled, -1, &trim, nullptr);
  if (status == SQLITE_OK) {
    // Offset 999 finds the 1000th newest handled row, and those with smaller ids go. With fewer
    // handled rows the subquery is NULL, the comparison matches nothing and no row is deleted.
    sqlite3_bind_int(trim, 1, kHandledKept - 1);
    status = sqlite3_step(trim);
    if (status == SQLITE_DONE) status = SQLITE_OK;
  }
  if (status == SQLITE_OK) status = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  const std::string error = connection.Error();
  sqlite3_finalize(update);
  sqlite3_finalize(trim);
  // Closing rolls back what a failed step left open.
  if (status != SQLITE_OK) return Status::Error("cannot write " + dbPath_ + ": " + error);
  return Status::Ok();
}

}  // namespace sr
