// What a game killed in the middle of creating its analytics store leaves behind: an empty file, or a
// database without the events table. Such a store holds no events; reading or dumping it is no error,
// and the next run records into it as usual.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/analytics/analytics_kit.h"
#include "support/stored_events.h"

namespace fs = std::filesystem;

TEST(KilledStore, AStoreWithoutItsTableReadsAsNoEventsAndIsUsedNextRun) {
  const fs::path dir = fs::temp_directory_path() / ("stickrail-killed-store-" + std::to_string(getpid()));
  for (bool walHeaderWritten : {false, true}) {
    SCOPED_TRACE(walHeaderWritten ? "killed after the journal mode" : "killed right after the open");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string db = (dir / sr::AnalyticsKit::kDatabaseFile).string();
    std::ofstream(db).close();
    if (walHeaderWritten) {
      sqlite3* handle = nullptr;
      ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(handle, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(handle);
    }

    std::string error = "unset";
    EXPECT_TRUE(sr::test::ReadStoredEvents(db, &error).empty());
    EXPECT_EQ(error, "");
    std::ostringstream dump;
    const sr::Status dumped = sr::AnalyticsKit::DumpJsonLines(db, dump);
    EXPECT_TRUE(dumped) << dumped.Message();
    EXPECT_EQ(dump.str(), "");

    sr::AnalyticsKit kit(dir.string(), [](const std::string& warning) { ADD_FAILURE() << warning; });
    kit.Initialize();
    kit.LevelStarted(2, 99);
    const auto events = sr::test::ReadStoredEvents(db, &error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].seq, 1);
  }
  fs::remove_all(dir);
}
