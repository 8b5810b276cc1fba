#include "platform/analytics/analytics_kit.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/analytics/event_uploader.h"
#include "platform/os/corrupt_copy.h"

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
    " version TEXT NOT NULL DEFAULT '',"
    " platform TEXT NOT NULL DEFAULT '',"
    " sent INTEGER NOT NULL DEFAULT 0,"
    " UNIQUE (session, seq))";

constexpr const char* kUnsentIndex = "CREATE INDEX IF NOT EXISTS events_by_sent ON events (sent, id)";

// OR IGNORE: an event tried again after a commit that reported failure but reached the disk is not stored
// twice.
constexpr const char* kInsert =
    "INSERT OR IGNORE INTO events (session, seq, event, level, score, time, version, platform) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";

constexpr const char* kCountUnsent = "SELECT count(*) FROM events WHERE sent = 0";
constexpr const char* kDropOldestUnsent =
    "DELETE FROM events WHERE id IN (SELECT id FROM events WHERE sent = 0 ORDER BY id LIMIT ?1)";

#ifdef __EMSCRIPTEN__
constexpr const char* kPlatform = "web";
#elif defined(__ANDROID__)
constexpr const char* kPlatform = "android";
#elif defined(__APPLE__)
constexpr const char* kPlatform = "macos";
#elif defined(_WIN32)
constexpr const char* kPlatform = "windows";
#else
constexpr const char* kPlatform = "linux";
#endif

constexpr const char* kSelectAll =
    "SELECT id, session, seq, event, level, score, time FROM events ORDER BY id";

constexpr int kBusyMilliseconds = 2000;

bool IsBusy(int status) { return (status & 0xff) == SQLITE_BUSY || (status & 0xff) == SQLITE_LOCKED; }
// A file that is not SQLite at all (zeros, as a power loss can leave, or random bytes) is damage too.
bool IsDamage(int status) { return (status & 0xff) == SQLITE_CORRUPT || (status & 0xff) == SQLITE_NOTADB; }

// SQLite gives up at once, without waiting out the busy timeout, where waiting could deadlock: switching a
// brand-new file to WAL while another game does the same, or upgrading a read to a write. Trying again a
// little later gets through.
template <typename Attempt>
int RetryWhileBusy(Attempt attempt) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyMilliseconds);
  static std::minstd_rand jitter(std::random_device{}());
  int status = attempt();
  while (IsBusy(status) && std::chrono::steady_clock::now() < deadline) {
    // Uneven pauses, so that two games do not keep colliding in step.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 + jitter() % 15));
    status = attempt();
  }
  return status;
}

int Exec(sqlite3* db, const char* sql) {
  return RetryWhileBusy([&] { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); });
}

// The cheap check of the store's structure. Returns SQLITE_OK with `damage` empty for a sound store,
// SQLITE_CORRUPT with `damage` saying what is wrong, or the status that stopped the check.
int QuickCheck(sqlite3* db, std::string& damage) {
  damage.clear();
  sqlite3_stmt* check = nullptr;
  int status = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
  if (status == SQLITE_OK) {
    status = RetryWhileBusy([&] {
      sqlite3_reset(check);
      return sqlite3_step(check);
    });
    if (status == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(check, 0);
      const std::string verdict = text ? reinterpret_cast<const char*>(text) : "";
      status = SQLITE_OK;
      if (verdict != "ok") {
        damage = verdict;
        status = SQLITE_CORRUPT;
      }
    }
  }
  if (IsDamage(status) && damage.empty()) damage = sqlite3_errmsg(db);
  std::replace(damage.begin(), damage.end(), '\n', ' ');  // one line of the log
  sqlite3_finalize(check);
  return status;
}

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

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = sqlite3_column_text(statement, column);
  return text ? reinterpret_cast<const char*>(text) : std::string();
}

// The columns the game writes and reads.
constexpr const char* kColumns[] = {"id", "session", "seq", "event", "level", "score", "time"};

struct StoreContent {
  bool hasEvents = false;
  std::string foreign;  // what shows the store is another program's, or empty
};

// What the store holds: this game's events table, nothing yet (a new store, or one whose game was killed
// before it wrote the schema), or another program's tables. `status` is set when it cannot be told.
StoreContent ReadContent(sqlite3* db, int& status) {
  StoreContent content;
  sqlite3_stmt* query = nullptr;
  status = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &query, nullptr);
  int step = SQLITE_DONE;
  while (status == SQLITE_OK && (step = sqlite3_step(query)) == SQLITE_ROW) {
    const std::string name = ColumnText(query, 0);
    if (name == "events")
      content.hasEvents = true;
    else if (!name.starts_with("sqlite_") && content.foreign.empty())  // SQLite's own tables
      content.foreign = "a table \"" + name + "\"";
  }
  if (status == SQLITE_OK && step != SQLITE_DONE) status = step;
  sqlite3_finalize(query);
  if (status != SQLITE_OK || !content.hasEvents || !content.foreign.empty()) return content;

  std::vector<std::string> columns;
  status = sqlite3_prepare_v2(db, "PRAGMA table_info(events)", -1, &query, nullptr);
  while (status == SQLITE_OK && (step = sqlite3_step(query)) == SQLITE_ROW)
    columns.push_back(ColumnText(query, 1));
  if (status == SQLITE_OK && step != SQLITE_DONE) status = step;
  sqlite3_finalize(query);
  for (const char* column : kColumns)
    if (status == SQLITE_OK && std::find(columns.begin(), columns.end(), column) == columns.end()) {
      content.foreign = std::string("an events table without the column \"") + column + "\"";
      break;
    }
  return content;
}

// Adds the columns that a store made before the events were sent lacks: its rows are then unsent, of a
// version unknown, from the platform the game runs on.
int AddMissingColumns(sqlite3* db) {
  const std::pair<const char*, std::string> added[] = {
      {"version", "TEXT NOT NULL DEFAULT 'unknown'"},
      {"platform", std::string("TEXT NOT NULL DEFAULT '") + kPlatform + "'"},
      {"sent", "INTEGER NOT NULL DEFAULT 0"}};
  std::vector<std::string> columns;
  sqlite3_stmt* query = nullptr;
  int status = sqlite3_prepare_v2(db, "PRAGMA table_info(events)", -1, &query, nullptr);
  int step = SQLITE_DONE;
  while (status == SQLITE_OK && (step = sqlite3_step(query)) == SQLITE_ROW)
    columns.push_back(ColumnText(query, 1));
  if (status == SQLITE_OK && step != SQLITE_DONE) status = step;
  sqlite3_finalize(query);
  for (const auto& [column, definition] : added)
    if (status == SQLITE_OK && std::find(columns.begin(), columns.end(), column) == columns.end())
      status = Exec(db, ("ALTER TABLE events ADD COLUMN " + std::string(column) + " " + definition).c_str());
  return status;
}

}  // namespace

const char* AnalyticsKit::Platform() { return kPlatform; }

std::size_t AnalyticsKit::MaxDataDirLength() {
  // SQLite takes the store's full path, links followed, only if its journal's name ("-journal" more) still
  // fits in the limit of its file layer.
  constexpr std::size_t kJournalRoom = 8;
  const sqlite3_vfs* files = sqlite3_vfs_find(nullptr);
  const std::size_t limit = files ? static_cast<std::size_t>(files->mxPathname) : 0;
  const std::size_t name = std::strlen(kDatabaseFile) + 1;  // with its separator
  return limit > kJournalRoom + name ? limit - kJournalRoom - name : 0;
}

AnalyticsKit::AnalyticsKit(std::string dataDir, WarningSink warn)
    : dataDir_(std::move(dataDir)),
      dbPath_((std::filesystem::path(dataDir_) / kDatabaseFile).string()),
      warn_(std::move(warn)) {}

AnalyticsKit::~AnalyticsKit() {
  if (!held_.empty()) {
    // One last try; what still fails is said, not dropped quietly.
    if (const Status stored = StoreHeld(); !stored)
      Warn("analytics: " + std::to_string(held_.size()) + " events of this session are not stored (" +
           stored.Message() + ")");
  }
  if (eventsDropped_ > 0)
    Warn("analytics: " + std::to_string(eventsDropped_) + " unsent events were dropped this session, the " +
         "oldest first, to keep the queue within " + std::to_string(kMaxUnsentEvents) + " events");
  if (uploader_) uploader_->Finish();
  Close();
}

Status AnalyticsKit::SendTo(const UploadSettings& settings) {
  Result<CollectorAddress> address = CollectorAddress::Parse(settings.collectorUrl);
  if (!address) return address.GetStatus();
  address_ = std::move(address.Value());
  upload_ = settings;
  uploading_ = true;
  if (initialized_ && !uploader_) StartUploader();
  return Status::Ok();
}

void AnalyticsKit::StartUploader() {
  uploader_ = EventUploader::Make(dbPath_, address_, upload_);
  uploader_->SetSharing(sharing_);
}

void AnalyticsKit::SetSharing(bool on) {
  sharing_ = on;
  if (uploader_) uploader_->SetSharing(on);
}

void AnalyticsKit::Pump() {
  if (uploader_) uploader_->Pump();
}

void AnalyticsKit::PageHidden() {
  if (uploader_) uploader_->PageHidden();
}

UploadStatus AnalyticsKit::Upload() const { return uploader_ ? uploader_->Progress() : UploadStatus{}; }

void AnalyticsKit::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  session_ = MakeSessionId();
  if (const Status opened = Open(); !opened) Failing(opened.Message());
  // After the store is made: the sender reads what this game and the ones before it left unsent.
  if (uploading_) StartUploader();
}

void AnalyticsKit::LevelStarted(int level, int score) { Record("level_started", level, score); }

void AnalyticsKit::LevelComplete(int level, int score) { Record("level_complete", level, score); }

Status AnalyticsKit::Open() {
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  if (ec) return Status::Error("cannot create " + dataDir_ + ": " + ec.message());

  bool movedAside = false;
  for (;;) {
    // No SQLITE_OPEN_URI: the path is a plain file name, whatever it contains.
    const int opened = sqlite3_open_v2(
        dbPath_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
      const std::string reason =
          "cannot open " + dbPath_ + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(opened));
      Close();
      return Status::Error(reason);
    }
    sqlite3_busy_timeout(db_, kBusyMilliseconds);

    // Looked at before anything is changed: a file that is not the game's goes aside as it was.
    std::string damage;
    int status = QuickCheck(db_, damage);
    std::string unusable = IsDamage(status) ? "is damaged (" + damage + ")" : "";
    if (status == SQLITE_OK) {
      const StoreContent content = ReadContent(db_, status);
      if (!content.foreign.empty()) unusable = "is not this game's store (it holds " + content.foreign + ")";
    }
    if (!unusable.empty() && !movedAside) {
      Close();
      if (Status moved = MoveStoreAside(unusable); !moved) return moved;
      movedAside = true;
      continue;
    }
    // WAL with synchronous=FULL: each event's commit is on disk before the call returns. Checkpointing after
    // every commit also puts it in the store itself, so an event survives even a log removed under the game.
    if (status == SQLITE_OK) status = Exec(db_, "PRAGMA journal_mode=WAL");
    if (status == SQLITE_OK) status = Exec(db_, "PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=1");
    if (status == SQLITE_OK) status = Exec(db_, kSchema);
    if (status == SQLITE_OK) status = AddMissingColumns(db_);
    if (status == SQLITE_OK) status = Exec(db_, kUnsentIndex);
    if (status == SQLITE_OK) status = sqlite3_prepare_v2(db_, kInsert, -1, &insert_, nullptr);
    if (status != SQLITE_OK) {
      const std::string reason = "cannot prepare " + dbPath_ + ": " + sqlite3_errmsg(db_);
      Close();
      return Status::Error(reason);
    }
    RememberWriteAheadLog();
    return Status::Ok();
  }
}

Status AnalyticsKit::MoveStoreAside(const std::string& unusable) {
  std::error_code ec;
  const std::filesystem::path aside = MoveToCorruptCopy(dbPath_, ec);
  if (aside.empty())
    return Status::Error(dbPath_ + " " + unusable + " and cannot be moved aside: " + ec.message());
  // The log goes with it (SQLite reads the copy with its log), the index is rebuilt from the log.
  RenameWithoutReplacing(dbPath_ + "-wal", aside.string() + "-wal", ec);
  std::filesystem::remove(dbPath_ + "-shm", ec);
  Warn("analytics: " + dbPath_ + " " + unusable + "; moved to " + aside.string() +
       "; a new store is started");
  return Status::Ok();
}

void AnalyticsKit::RememberWriteAheadLog() {
  struct stat wal {};
  walKnown_ = ::stat((dbPath_ + "-wal").c_str(), &wal) == 0;
  walDevice_ = wal.st_dev;
  walInode_ = wal.st_ino;
}

void AnalyticsKit::ReopenIfWriteAheadLogWasRemoved() {
  // While the store is open SQLite keeps its log file; another file there, or none, means someone removed it.
  // The events are in the store already (every commit is checkpointed), but later commits would go to a
  // file nobody else can see.
  if (!walKnown_) return;
  const std::string walPath = dbPath_ + "-wal";
  struct stat wal {};
  if (::stat(walPath.c_str(), &wal) == 0 && wal.st_dev == walDevice_ && wal.st_ino == walInode_) return;
  Warn("analytics: " + walPath + " was removed while the game ran; the store is opened again");
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  Close();
  if (const Status opened = Open(); !opened) Failing(opened.Message());
}

void AnalyticsKit::Record(const char* event, int level, int score) {
  if (!initialized_) return;
  if (held_.size() >= kMaxHeldEvents) {
    if (!droppingEvents_)
      Warn("analytics: " + std::to_string(held_.size()) +
           " events wait for the store; later ones are dropped");
    droppingEvents_ = true;
    return;
  }
  held_.push_back({nextSeq_++, event, level, score, UtcNowIso8601()});

  if (const Status stored = StoreHeld(); !stored) return Failing(stored.Message());
  if (failing_) Warn("analytics: " + dbPath_ + " is written again; the events held meanwhile are stored");
  failing_ = false;
  droppingEvents_ = false;
  ReopenIfWriteAheadLogWasRemoved();
  if (uploader_) uploader_->Wake();
}

Status AnalyticsKit::StoreHeld() {
  if (!insert_)
    if (Status opened = Open(); !opened) return opened;
  return WriteHeld();
}

Status AnalyticsKit::WriteHeld() {
  // One transaction for all that waited: they are stored together or not at all.
  int status = Exec(db_, "BEGIN IMMEDIATE");
  for (std::size_t i = 0; status == SQLITE_OK && i < held_.size(); ++i) {
    const HeldEvent& held = held_[i];
    sqlite3_bind_text(insert_, 1, session_.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert_, 2, held.seq);
    sqlite3_bind_text(insert_, 3, held.event.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert_, 4, held.level);
    sqlite3_bind_int(insert_, 5, held.score);
    sqlite3_bind_text(insert_, 6, held.time.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 7, kGameVersion, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert_, 8, kPlatform, -1, SQLITE_STATIC);
    status = sqlite3_step(insert_);
    if (status == SQLITE_DONE) status = SQLITE_OK;
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
  }
  std::int64_t dropped = 0;
  if (status == SQLITE_OK) status = DropOverLimit(dropped);
  // The commit syncs before it returns.
  if (status == SQLITE_OK) status = Exec(db_, "COMMIT");
  if (status != SQLITE_OK) return Status::Error("cannot write " + dbPath_ + ": " + sqlite3_errmsg(db_));
  eventsSent_ += static_cast<int>(held_.size());
  held_.clear();
  if (dropped > 0 && eventsDropped_ == 0)
    Warn("analytics: " + std::to_string(kMaxUnsentEvents) +
         " events wait to be sent; the oldest make room for the new ones");
  eventsDropped_ += dropped;
  return Status::Ok();
}

int AnalyticsKit::DropOverLimit(std::int64_t& dropped) {
  // The queue stays bounded however long the collector is away: the oldest unsent events go first.
  sqlite3_stmt* statement = nullptr;
  int status = sqlite3_prepare_v2(db_, kCountUnsent, -1, &statement, nullptr);
  std::int64_t unsent = 0;
  if (status == SQLITE_OK && (status = sqlite3_step(statement)) == SQLITE_ROW) {
    unsent = sqlite3_column_int64(statement, 0);
    status = SQLITE_OK;
  }
  sqlite3_finalize(statement);
  statement = nullptr;
  const std::int64_t excess = unsent - static_cast<std::int64_t>(kMaxUnsentEvents);
  if (status != SQLITE_OK || excess <= 0) return status;
  status = sqlite3_prepare_v2(db_, kDropOldestUnsent, -1, &statement, nullptr);
  if (status == SQLITE_OK) {
    sqlite3_bind_int64(statement, 1, excess);
    status = sqlite3_step(statement);
    if (status == SQLITE_DONE) status = SQLITE_OK;
  }
  sqlite3_finalize(statement);
  if (status == SQLITE_OK) dropped = excess;
  return status;
}

void AnalyticsKit::Failing(const std::string& reason) {
  // Closed, so that the next event starts from a fresh open (and its checks) rather than a broken handle.
  Close();
  if (!failing_) Warn("analytics: " + reason + "; events are held and tried again with the next one");
  failing_ = true;
}

void AnalyticsKit::Close() {
  sqlite3_finalize(insert_);
  insert_ = nullptr;
  // Closing rolls back a transaction that a failed write left open.
  sqlite3_close(db_);
  db_ = nullptr;
  walKnown_ = false;
}

void AnalyticsKit::Warn(const std::string& message) const {
  if (warn_) warn_(message);
}

Result<std::vector<AnalyticsEvent>> AnalyticsKit::ReadAll(const std::string& dbPath) {
  std::vector<AnalyticsEvent> events;
  std::string failure;
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;

  // Read-write without create: a missing store is an error, not a new empty file, and a
  // write-ahead log left by a killed game can still be recovered.
  int status = sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  // A game killed between creating the store and writing its schema leaves a store without the table:
  // it holds no events, which is not an error. Another program's tables are not events of the game's.
  StoreContent content;
  if (status == SQLITE_OK) content = ReadContent(db, status);
  if (status == SQLITE_OK && !content.foreign.empty()) {
    sqlite3_close(db);
    return Status::Error("cannot read " + dbPath + ": it is not this game's store (it holds " +
                         content.foreign + ")");
  }
  if (status == SQLITE_OK && !content.hasEvents) {
    sqlite3_close(db);
    return events;
  }
  // A damaged store can give a part of its rows and then fail, or end early without a word: check it whole
  // first.
  std::string damage;
  if (status == SQLITE_OK) status = QuickCheck(db, damage);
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
  if (!damage.empty())
    failure = "cannot read " + dbPath + ": the store is damaged (" + damage + ")";
  else if (status != SQLITE_DONE)
    failure = "cannot read " + dbPath + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(status));

  sqlite3_finalize(select);
  sqlite3_close(db);
  if (!failure.empty()) return Status::Error(failure);
  return events;
}

Status AnalyticsKit::DumpJsonLines(const std::string& dbPath, std::ostream& out) {
  const Result<std::vector<AnalyticsEvent>> events = ReadAll(dbPath);
  // A part of the rows would look like the whole store.
  if (!events) return events.GetStatus();
  for (const AnalyticsEvent& event : events.Value()) out << ToJsonLine(event) << '\n';
  return Status::Ok();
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
