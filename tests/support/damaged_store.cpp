/*
 * Makes broken analytics stores for tests by first writing a sound one through the real kit and
 * then spoiling its bytes. Both public functions start from WriteAnalyticsStore, which returns the
 * file's contents once the kit has closed it, and they write the changed bytes back over the same
 * file. What they return equals what is on disk, so a test can compare the two later.
 */
#include "support/damaged_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>

#include "platform/analytics/analytics_kit.h"

namespace sr::test {

namespace {

// A store of a few thousand events; returns its bytes.
std::string WriteAnalyticsStore(const std::filesystem::path& dataDir) {
  const std::filesystem::path db = dataDir / AnalyticsKit::kDatabaseFile;
  {
    // The kit lives only in this block: its destructor must run before the file is read below. A
    // warning from it fails the test.
    AnalyticsKit kit(dataDir.string(), [](const std::string& warning) { ADD_FAILURE() << warning; });
    kit.Initialize();
    kit.LevelStarted(0, 99);
    // Many pages, written at once; the kit's close puts them all in the store file.
    sqlite3* handle = nullptr;
    EXPECT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    // One statement and so one transaction: 2000 rows under a session of their own, beside the
    // kit's event.
    EXPECT_EQ(sqlite3_exec(handle,
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                           "INSERT INTO events (session, seq, event, level, score, time) "
                           "SELECT 'earlier', i, 'level_started', i, 99, '2026-01-01T00:00:00.000Z' FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(handle);
  }
  std::string bytes;
  {
    std::ifstream in(db, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Room enough for the damage, which needs 6 * 4096 = 24576 bytes.
  EXPECT_GT(bytes.size(), 40000u);
  return bytes;
}

}  // namespace

std::string WriteDamagedAnalyticsStore(const std::filesystem::path& dataDir) {
  const std::filesystem::path db = dataDir / AnalyticsKit::kDatabaseFile;
  std::string bytes = WriteAnalyticsStore(dataDir);
  if (bytes.size() < 4096 * 6) return bytes;
  // Overwrites bytes 20480 to 24575, the sixth block of 4096; the start of the file and its length
  // stay as they were.
  bytes.replace(4096 * 5, 4096, 4096, '\xde');
  // The temporary stream is closed at the end of the statement, so the file is complete on return.
  std::ofstream(db, std::ios::binary | std::ios::trunc) << bytes;
  return bytes;
}

std::string WriteTruncatedAnalyticsStore(const std::filesystem::path& dataDir) {
  std::string bytes = WriteAnalyticsStore(dataDir);
  bytes.resize(bytes.size() / 2);
  std::ofstream(dataDir / AnalyticsKit::kDatabaseFile, std::ios::binary | std::ios::trunc) << bytes;
  return bytes;
}

}  // namespace sr::test
