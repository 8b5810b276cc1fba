#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics/analytics_event.h"
#include "platform/analytics/collector_address.h"
#include "platform/analytics/upload_settings.h"
#include "platform/core/status.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sr {

// The publisher's analytics kit. Every event is committed to a local SQLite
// store (<dataDir>/analytics.db) before the call returns, so a killed process
// loses nothing. If the store cannot be opened or written, the events are held
// in memory and tried again with the next one; the warning sink hears when the
// store starts failing and when it works again, not at every event: analytics
// must never stop the game. A store found damaged when it is opened (a file
// that is not SQLite at all too), or one that holds another program's tables,
// is moved aside and a new one started.
//
// Given a collector (SendTo), the kit sends the stored events there in batches beside the game
// (EventUploader), and marks them sent once the collector has acknowledged them. However long it is away, the
// store keeps at most kMaxUnsentEvents unsent events: the oldest make room for the new ones.
class EventUploader;

class AnalyticsKit {
 public:
  using WarningSink = std::function<void(const std::string&)>;

  static constexpr const char* kDatabaseFile = "analytics.db";
  static constexpr const char* kGameVersion = STICKRAIL_VERSION;
  static constexpr std::size_t kMaxUnsentEvents = 10000;

  AnalyticsKit(std::string dataDir, WarningSink warn);
  ~AnalyticsKit();
  AnalyticsKit(const AnalyticsKit&) = delete;
  AnalyticsKit& operator=(const AnalyticsKit&) = delete;

  // Opens the store, creates the schema if needed and starts a new session.
  // Calling it again on the same kit does nothing.
  void Initialize();
  void LevelStarted(int level, int score);
  void LevelComplete(int level, int score);

  // Sends the events to the collector from Initialize on; false for an address that cannot be used.
  Status SendTo(const UploadSettings& settings);
  // The player's "Share anonymous statistics" (on until said otherwise): stops sending, and only sending.
  void SetSharing(bool on);
  // Every frame, on the game's thread.
  void Pump();
  // The browser's page goes out of sight.
  void PageHidden();
  UploadStatus Upload() const;
  // Unsent events this session dropped to keep the queue within kMaxUnsentEvents.
  std::int64_t EventsDropped() const { return eventsDropped_; }
  // What the events say they were sent from: "linux", "web", ...
  static const char* Platform();

  // Events stored by this kit since Initialize.
  int EventsSent() const { return eventsSent_; }
  // Events waiting for the store to work again.
  int EventsHeld() const { return static_cast<int>(held_.size()); }
  // Empty until Initialize.
  const std::string& SessionId() const { return session_; }
  // False before Initialize and while the store fails.
  bool IsRecording() const { return insert_ != nullptr && !failing_; }
  const std::string& DatabasePath() const { return dbPath_; }

  // The longest data folder path, links followed, in which the store can be opened.
  static std::size_t MaxDataDirLength();
  // All stored events, oldest first, or why the store cannot be read whole (a damaged store too).
  static Result<std::vector<AnalyticsEvent>> ReadAll(const std::string& dbPath);
  // One JSON object per line, oldest first; writes nothing if the store cannot be read whole.
  static Status DumpJsonLines(const std::string& dbPath, std::ostream& out);
  static std::string ToJsonLine(const AnalyticsEvent& event);

 private:
  struct HeldEvent {
    std::int64_t seq = 0;
    std::string event;
    int level = 0;
    int score = 0;
    std::string time;
  };
  // A session that cannot write for this long has lost touch with its store; later events are dropped.
  static constexpr std::size_t kMaxHeldEvents = 1000;

  void Record(const char* event, int level, int score);
  // Opens the store and makes it ready for inserts.
  Status Open();
  Status WriteHeld();
  // Drops the oldest unsent events beyond kMaxUnsentEvents, inside the write's transaction.
  int DropOverLimit(std::int64_t& dropped);
  void StartUploader();
  // Opens the store if it is closed, then writes what is held.
  Status StoreHeld();
  // Moves a store that cannot be used and its log aside; `unusable` says why ("is damaged (...)").
  Status MoveStoreAside(const std::string& unusable);
  // Notes the write-ahead log's file, to see later whether someone removed it.
  void RememberWriteAheadLog();
  void ReopenIfWriteAheadLogWasRemoved();
  void Failing(const std::string& reason);
  void Close();
  void Warn(const std::string& message) const;

  std::string dataDir_;
  std::string dbPath_;
  WarningSink warn_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  bool initialized_ = false;
  bool failing_ = false;
  bool droppingEvents_ = false;
  std::string session_;
  std::int64_t nextSeq_ = 1;
  int eventsSent_ = 0;
  std::vector<HeldEvent> held_;
  bool walKnown_ = false;
  std::uint64_t walDevice_ = 0;
  std::uint64_t walInode_ = 0;
  std::int64_t eventsDropped_ = 0;
  bool uploading_ = false;
  bool sharing_ = true;
  CollectorAddress address_;
  UploadSettings upload_;
  std::unique_ptr<EventUploader> uploader_;
};

}  // namespace sr
