#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/analytics/analytics_event.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sr {

// The publisher's analytics kit. Every event is committed to a local SQLite
// store (<dataDir>/analytics.db) before the call returns, so a killed process
// loses nothing. If the store cannot be opened or written, that is reported
// once through the warning sink and the kit goes quiet: analytics must never
// stop the game.
class AnalyticsKit {
 public:
  using WarningSink = std::function<void(const std::string&)>;

  static constexpr const char* kDatabaseFile = "analytics.db";

  AnalyticsKit(std::string dataDir, WarningSink warn);
  ~AnalyticsKit();
  AnalyticsKit(const AnalyticsKit&) = delete;
  AnalyticsKit& operator=(const AnalyticsKit&) = delete;

  // Opens the store, creates the schema if needed and starts a new session.
  // Calling it again on the same kit does nothing.
  void Initialize();
  void LevelStarted(int level, int score);
  void LevelComplete(int level, int score);

  // Events stored by this kit since Initialize.
  int EventsSent() const { return eventsSent_; }
  // Empty until Initialize.
  const std::string& SessionId() const { return session_; }
  // False before Initialize and after the store failed.
  bool IsRecording() const { return insert_ != nullptr; }
  const std::string& DatabasePath() const { return dbPath_; }

  // All stored events, oldest first. On failure returns what it has (usually
  // nothing) and sets *error, if given; *error is cleared on success.
  static std::vector<AnalyticsEvent> ReadAll(const std::string& dbPath, std::string* error);
  // One JSON object per line, oldest first. Returns false (and sets *error) if
  // the store cannot be read.
  static bool DumpJsonLines(const std::string& dbPath, std::ostream& out, std::string* error);
  static std::string ToJsonLine(const AnalyticsEvent& event);

 private:
  void Record(const char* event, int level, int score);
  void Fail(const std::string& reason);
  void Close();

  std::string dataDir_;
  std::string dbPath_;
  WarningSink warn_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  bool initialized_ = false;
  std::string session_;
  std::int64_t nextSeq_ = 1;
  int eventsSent_ = 0;
};

}  // namespace sr
