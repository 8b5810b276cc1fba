/*
 * Drives the analytics kit against real SQLite files in a fresh temporary folder and checks what
 * ends up on disk by reading the store back through a separate reader. A kit has to be initialized
 * before its level events count; each event is then either stored at once or held in memory until
 * the store can be opened, and the kit's destructor makes the last attempt. Warnings go to a sink
 * the tests count and index, so the number and order of messages are part of what is checked.
 * Tests about crashes and simultaneous starts fork child processes and judge them by exit status.
 */
#include "platform/analytics/analytics_kit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "support/damaged_store.h"
#include "support/stored_events.h"
#include "support/text_file.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Each test gets its own folder and its own warning list. Kits are locals of the test bodies, so
// they are destroyed before TearDown removes the folder, and what their destructors warn about
// still reaches a live list.
class AnalyticsKitTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the trailing X's in place, so the pattern has to be a writable string, and
  // root_ is set from it only after the call.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "stickrail-analytics-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  // The sink holds a pointer to the fixture, so a kit that uses it must not outlive the test.
  sr::AnalyticsKit::WarningSink Capture() {
    return [this](const std::string& text) { warnings_.push_back(text); };
  }

  fs::path root_;
  // In the order they were raised; tests look them up by position, so an extra warning early on
  // shifts the later checks.
  std::vector<std::string> warnings_;
};

TEST_F(AnalyticsKitTest, StoresEventsInOrderAcrossSessions) {
  // Quotes and SQL in the directory name must not matter to the store.
  const fs::path dir = root_ / "it's\"; DROP TABLE events; --";
  // Outlives the inner block because the first session's id is compared after its kit is gone. The
  // block closes that kit before the second one opens the same store.
  std::string firstSession;
  {
    sr::AnalyticsKit kit(dir.string(), Capture());
    kit.Initialize();
    kit.LevelStarted(1, 99);
    kit.LevelComplete(1, 120);
    // The ends of the int range must come back from the store unchanged.
    kit.LevelStarted(INT_MIN, INT_MAX);
    EXPECT_EQ(kit.EventsSent(), 3);
    firstSession = kit.SessionId();
  }
  sr::AnalyticsKit kit(dir.string(), Capture());
  kit.Initialize();
  kit.LevelComplete(7, 0);
  // The count belongs to the kit, not the store: 1 here, although the store now holds 4 events.
  EXPECT_EQ(kit.EventsSent(), 1);
  EXPECT_TRUE(warnings_.empty());

  // Starts non-empty to show that a successful read clears the error text.
  std::string error = "stale";
  const auto events = sr::test::ReadStoredEvents(kit.DatabasePath(), &error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(events.size(), 4u);

  EXPECT_THAT(firstSession, ::testing::MatchesRegex("[0-9a-f]{32}"));
  EXPECT_NE(kit.SessionId(), firstSession);
  struct Expected {
    std::string session;
    std::int64_t seq;
    const char* event;
    int level;
    int score;
  };
  const Expected expected[] = {{firstSession, 1, "level_started", 1, 99},
                               {firstSession, 2, "level_complete", 1, 120},
                               {firstSession, 3, "level_started", INT_MIN, INT_MAX},
                               {kit.SessionId(), 1, "level_complete", 7, 0}};
  // Fixed width with milliseconds and a Z, so comparing two such texts as strings compares their
  // times.
  const std::regex isoUtcMillis(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  for (std::size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    // The id runs on across sessions while seq starts again at 1 in each: the fourth row has id 4
    // but seq 1.
    EXPECT_EQ(events[i].id, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(events[i].session, expected[i].session);
    EXPECT_EQ(events[i].seq, expected[i].seq);
    EXPECT_EQ(events[i].event, expected[i].event);
    EXPECT_EQ(events[i].level, expected[i].level);
    EXPECT_EQ(events[i].score, expected[i].score);
    EXPECT_TRUE(std::regex_match(events[i].time, isoUtcMillis)) << events[i].time;
  }
}

// An event sent before Initialize is dropped, not held, and uses up no sequence number: of three
// calls two are stored, and the last has seq 2. A second Initialize on a working kit changes
// neither the session nor the numbering.
TEST_F(AnalyticsKitTest, SecondInitializeKeepsTheSession) {
  sr::AnalyticsKit kit(root_.string(), Capture());
  kit.LevelStarted(1, 1);  // before Initialize: nowhere to go
  kit.Initialize();
  const std::string session = kit.SessionId();
  kit.LevelStarted(1, 1);
  kit.Initialize();
  kit.LevelComplete(1, 2);

  EXPECT_EQ(kit.SessionId(), session);
  EXPECT_EQ(kit.EventsSent(), 2);
  const auto events = sr::test::ReadStoredEvents(kit.DatabasePath());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].session, session);
  EXPECT_EQ(events[1].seq, 2);
}

TEST_F(AnalyticsKitTest, DumpsJsonLinesOldestFirst) {
  sr::AnalyticsKit kit(root_.string(), Capture());
  kit.Initialize();
  kit.LevelStarted(1, 99);
  kit.LevelComplete(1, 150);
  const auto events = sr::test::ReadStoredEvents(kit.DatabasePath());
  ASSERT_EQ(events.size(), 2u);

  std::ostringstream out;
  const sr::Status dumped = sr::AnalyticsKit::DumpJsonLines(kit.DatabasePath(), out);
  EXPECT_TRUE(dumped);
  EXPECT_EQ(dumped.Message(), "");
  const std::string& s = kit.SessionId();
  // The session id and the times differ on every run, so they are taken from the kit and from the
  // rows read back; everything else, including key order and the newline after each object, is
  // compared literally.
  EXPECT_EQ(out.str(), "{\"id\":1,\"session\":\"" + s +
                           "\",\"seq\":1,\"event\":\"level_started\",\"level\":1,"
                           "\"score\":99,\"time\":\"" +
                           events[0].time +
                           "\"}\n"
                           "{\"id\":2,\"session\":\"" +
                           s +
                           "\",\"seq\":2,\"event\":\"level_complete\",\"level\":1,"
                           "\"score\":150,\"time\":\"" +
                           events[1].time + "\"}\n");
}

TEST_F(AnalyticsKitTest, ReadingAMissingStoreFailsWithoutCreatingIt) {
  const fs::path db = root_ / "nothing-here.db";
  std::string error;
  EXPECT_TRUE(sr::test::ReadStoredEvents(db.string(), &error).empty());
  EXPECT_NE(error, "");

  std::ostringstream out;
  error = sr::AnalyticsKit::DumpJsonLines(db.string(), out).Message();
  EXPECT_NE(error, "");
  EXPECT_EQ(out.str(), "");
  // A plain sqlite3_open may create a missing database, so this guards the way both readers open
  // the file.
  EXPECT_FALSE(fs::exists(db));
}

// Another program's database read as the game's store: refused by name, and closed again.
TEST_F(AnalyticsKitTest, ReadingAnotherProgramsDatabaseFailsAndLeavesItClosed) {
  const fs::path db = root_ / "analytics.db";
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(handle, "CREATE TABLE things (a)", nullptr, nullptr, nullptr), SQLITE_OK);
  // Closed before the descriptors are counted, so that this handle does not blur the comparison.
  sqlite3_close(handle);
  // Counts the entries of /proc/self/fd, which exists on Linux. The iterator's own descriptor is
  // included in each count, so it cancels out when two counts are compared.
  const auto openDescriptors = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
  };
  const auto before = openDescriptors();
  std::string error;
  EXPECT_TRUE(sr::test::ReadStoredEvents(db.string(), &error).empty());
  EXPECT_EQ(error,
            "cannot read " + db.string() + ": it is not this game's store (it holds a table \"things\")");
  // The refusal is an early way out of the reader, and it too has to close the database it opened.
  EXPECT_EQ(openDescriptors(), before);
}

TEST_F(AnalyticsKitTest, UnusableStoreWarnsOnceAndTheKitGoesQuiet) {
  const fs::path regularFile = root_ / "plain-file";
  std::ofstream(regularFile) << "not a directory";
  // Here the folder itself is fine, so the failure comes from opening the database rather than
  // from creating the folder, as it does in the other two cases.
  fs::create_directories(root_ / "db-is-dir" / "analytics.db");

  const struct {
    const char* name;
    fs::path dataDir;
  } cases[] = {
      {"data dir is a regular file", regularFile},
      {"data dir under a regular file", regularFile / "data"},
      {"database path is a directory", root_ / "db-is-dir"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The list is shared by all cases, and a kit that closes with events still held adds a warning
    // of its own after the checks of its round.
    warnings_.clear();
    sr::AnalyticsKit kit(c.dataDir.string(), Capture());
    kit.Initialize();
    kit.LevelStarted(1, 10);
    kit.LevelComplete(1, 20);
    // Trying again by hand fails again but must add no second warning.
    kit.Initialize();
    kit.LevelStarted(2, 20);

    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_THAT(warnings_[0], StartsWith("analytics: "));
    EXPECT_EQ(kit.EventsSent(), 0);
    EXPECT_FALSE(kit.IsRecording());
  }
}

TEST_F(AnalyticsKitTest, EventsSurviveAKillRightAfterTheCallsReturn) {
  constexpr int kEvents = 25;
  const std::string dataDir = root_.string();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child has to leave through _exit or a signal. If it returned, it would go on running the
  // test program as a second copy and remove the parent's folder in TearDown.
  if (child == 0) {
    sr::AnalyticsKit kit(dataDir, nullptr);
    kit.Initialize();
    for (int i = 1; i <= kEvents; ++i) {
      // Odd numbers start a level and even ones complete it; the score is ten times the level, so
      // event 25 is a start with score 250.
      if (i % 2)
        kit.LevelStarted(i, i * 10);
      else
        kit.LevelComplete(i, i * 10);
    }
    if (kit.EventsSent() != kEvents) _exit(1);
    // SIGKILL cannot be caught, so whatever is read back later was already handed to the system
    // when the calls returned.
    kill(getpid(), SIGKILL);  // no destructors, no sqlite3_close, no checkpoint
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A normal exit means the child failed first: 1 is a wrong event count, 2 is having outlived the
  // kill.
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);

  std::string error;
  const auto events = sr::test::ReadStoredEvents((root_ / "analytics.db").string(), &error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(events.size(), static_cast<std::size_t>(kEvents));
  for (int i = 0; i < kEvents; ++i) {
    EXPECT_EQ(events[i].session, events[0].session);
    EXPECT_EQ(events[i].seq, i + 1);
    EXPECT_EQ(events[i].level, i + 1);
    EXPECT_EQ(events[i].score, (i + 1) * 10);
  }
}

TEST_F(AnalyticsKitTest, AFailingStoreHoldsItsEventsAndWarnsOnlyWhenItFailsAndRecovers) {
  // A file where the data folder belongs: nothing can be opened until it is gone.
  const fs::path dataDir = root_ / "data";
  std::ofstream(dataDir) << "in the way";
  sr::AnalyticsKit kit(dataDir.string(), Capture());
  kit.Initialize();
  kit.LevelStarted(1, 99);
  kit.LevelComplete(1, 99);
  EXPECT_FALSE(kit.IsRecording());
  EXPECT_EQ(kit.EventsHeld(), 2);
  // Initialize and both events met the same failure, yet it is reported once.
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_THAT(warnings_[0], StartsWith("analytics: cannot create "));

  fs::remove(dataDir);
  // Each new event tries the store again. This one finds the way free, so the two held events are
  // written before it and keep their places as seq 1 and 2.
  kit.LevelStarted(2, 99);
  kit.LevelComplete(2, 99);
  EXPECT_TRUE(kit.IsRecording());
  EXPECT_EQ(kit.EventsHeld(), 0);
  EXPECT_EQ(kit.EventsSent(), 4);
  ASSERT_EQ(warnings_.size(), 2u);
  EXPECT_THAT(warnings_[1], HasSubstr("is written again"));

  std::string error;
  const auto events = sr::test::ReadStoredEvents(kit.DatabasePath(), &error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(events.size(), 4u);
  const char* expected[] = {"level_started", "level_complete", "level_started", "level_complete"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(events[i].seq, i + 1);
    EXPECT_EQ(events[i].event, expected[i]);
    // Integer division pairs the rows: indexes 0 and 1 give level 1, indexes 2 and 3 give level 2.
    EXPECT_EQ(events[i].level, i / 2 + 1);
  }
}

TEST_F(AnalyticsKitTest, EventsStillHeldAtTheEndAreReportedLost) {
  const fs::path dataDir = root_ / "data";
  std::ofstream(dataDir) << "in the way";
  {
    sr::AnalyticsKit kit(dataDir.string(), Capture());
    kit.Initialize();
    kit.LevelStarted(1, 99);
  }
  // The first warning came from Initialize, the second from the destructor at the end of the
  // block.
  ASSERT_EQ(warnings_.size(), 2u);
  EXPECT_THAT(warnings_[1], HasSubstr("1 events of this session are not stored"));
}

TEST_F(AnalyticsKitTest, ADamagedStoreIsMovedAsideAndANewOneStarted) {
  const fs::path db = root_ / "analytics.db";
  // Returns the bytes it wrote, which are compared with the moved copy further down.
  const std::string damaged = sr::test::WriteDamagedAnalyticsStore(root_);

  // Reading says so, and a dump writes nothing rather than the rows before the damage.
  std::string error;
  EXPECT_TRUE(sr::test::ReadStoredEvents(db.string(), &error).empty());
  EXPECT_THAT(error, HasSubstr("damaged"));
  std::ostringstream dump;
  error = sr::AnalyticsKit::DumpJsonLines(db.string(), dump).Message();
  EXPECT_NE(error, "");
  EXPECT_EQ(dump.str(), "");

  // Earlier copies under the names the kit would pick stay as they are.
  const std::string stem = db.string() + ".corrupt-";
  const std::time_t now = std::time(nullptr);
  // The copy's name ends in the time in seconds. Taking both this second and the next makes the
  // kit meet an occupied name even if the clock ticks over before it looks.
  for (std::time_t t = now; t <= now + 1; ++t) std::ofstream(stem + std::to_string(t)) << "earlier copy";

  sr::AnalyticsKit kit(root_.string(), Capture());
  kit.Initialize();
  kit.LevelStarted(1, 99);
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_THAT(warnings_[0], HasSubstr("is damaged"));
  EXPECT_THAT(warnings_[0], HasSubstr("a new store is started"));
  EXPECT_TRUE(kit.IsRecording());
  const auto events = sr::test::ReadStoredEvents(db.string(), &error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].session, kit.SessionId());

  int copies = 0, earlier = 0;
  for (const auto& entry : fs::directory_iterator(root_)) {
    const std::string name = entry.path().string();
    // True for names that do not begin with the stem, which skips the new store and its side
    // files.
    if (name.rfind(stem, 0) != 0) continue;
    ++copies;
    const std::string content = sr::test::ReadText(entry.path());
    if (content == "earlier copy")
      ++earlier;
    else
      EXPECT_EQ(content, damaged) << name;
  }
  // Both earlier copies are untouched and the damaged store makes the third, byte for byte as it
  // was.
  EXPECT_EQ(earlier, 2);
  EXPECT_EQ(copies, 3);
}

// Two kits opening a store that does not exist yet, at the same moment, as two games started together do.
TEST_F(AnalyticsKitTest, TwoKitsStartingTogetherOnANewStoreBothRecordEverything) {
  // Whether the two kits collide depends on timing, so the start is repeated, each time in a
  // folder that does not exist yet.
  constexpr int kTries = 30;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    SCOPED_TRACE("try " + std::to_string(attempt));
    const std::string dataDir = (root_ / std::to_string(attempt)).string();
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    pid_t children[2];
    for (pid_t& child : children) {
      child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // The read below ends once no process holds the write end. A child that kept its own copy
        // open would wait for itself forever.
        close(gate[1]);
        char go;
        if (read(gate[0], &go, 1) != 0) _exit(3);  // both wait for the gate to close
        bool warned = false;
        sr::AnalyticsKit kit(dataDir, [&](const std::string&) { warned = true; });
        kit.Initialize();
        kit.LevelStarted(1, 99);
        kit.LevelComplete(1, 99);
        // Leaves without running the kit's destructor, so both events must be in the store by now.
        _exit(warned ? 1 : kit.EventsSent() == 2 ? 0 : 2);
      }
    }
    close(gate[0]);
    // The last open write end: closing it releases both children at the same moment.
    close(gate[1]);
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a warning, 2: events missing";
    }
    std::string error;
    EXPECT_EQ(sr::test::ReadStoredEvents(dataDir + "/analytics.db", &error).size(), 4u) << error;
  }
}

// Someone deletes the write-ahead log while the game runs, and then the game is killed.
TEST_F(AnalyticsKitTest, ARemovedWriteAheadLogLosesNoEventAndIsReported) {
  const std::string dataDir = root_.string();
  const fs::path wal = root_ / "analytics.db-wal";
  // The child's memory is lost when it is killed, so its warnings reach the parent through a pipe,
  // one line for each.
  int warnings[2];
  ASSERT_EQ(pipe(warnings), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(warnings[0]);
    sr::AnalyticsKit kit(dataDir, [&](const std::string& text) {
      const std::string line = text + "\n";
      if (write(warnings[1], line.data(), line.size()) < 0) _exit(3);
    });
    kit.Initialize();
    int level = 0;
    for (int round = 0; round < 3; ++round) {
      kit.LevelStarted(++level, 99);
      kit.LevelComplete(++level, 99);
      std::error_code ec;
      // Removing nothing counts as a failure, so each round also shows that the kit had a log in
      // place again after the previous one was taken away.
      if (!fs::remove(wal, ec)) _exit(4);
    }
    kill(getpid(), SIGKILL);
    _exit(2);
  }
  // Without this the loop below would never see the end of the pipe. Reading to the end before
  // waitpid also keeps the child from blocking on a full pipe.
  close(warnings[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = read(warnings[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<size_t>(n));
  close(warnings[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

  std::string error;
  const auto events = sr::test::ReadStoredEvents((root_ / "analytics.db").string(), &error);
  EXPECT_EQ(error, "");
  // The last round's log was deleted just before the kill, so levels 5 and 6 can only come from
  // the database file itself.
  ASSERT_EQ(events.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(events[i].level, i + 1);
  // Found at the next event after each removal but the last, which no event followed.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
  EXPECT_THAT(said, HasSubstr("analytics.db-wal was removed while the game ran"));
}

// Held events keep what each was (its kind, level, score and the time it happened) and their order; the
// warnings say what failed and that the held events reached the store.
TEST_F(AnalyticsKitTest, HeldEventsAreStoredAsTheyWereWhenTheStoreWorksAgain) {
  const fs::path dataDir = root_ / "data";
  std::ofstream(dataDir) << "in the way";
  sr::AnalyticsKit kit(dataDir.string(), Capture());
  kit.Initialize();
  // Levels and scores all differ, so a mix-up between held events would show.
  kit.LevelStarted(3, 11);
  kit.LevelComplete(4, 22);
  kit.LevelStarted(4, 33);
  EXPECT_EQ(kit.EventsHeld(), 3);
  EXPECT_EQ(kit.EventsSent(), 0);
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_THAT(warnings_[0], StartsWith("analytics: cannot create " + dataDir.string() + ": "));
  EXPECT_THAT(warnings_[0], ::testing::EndsWith("; events are held and tried again with the next one"));

  fs::remove(dataDir);
  // Sets off the retry: three held events and this one make four sent.
  kit.LevelComplete(5, 44);
  EXPECT_EQ(kit.EventsHeld(), 0);
  EXPECT_EQ(kit.EventsSent(), 4);
  ASSERT_EQ(warnings_.size(), 2u);
  EXPECT_EQ(warnings_[1],
            "analytics: " + kit.DatabasePath() + " is written again; the events held meanwhile are stored");
  kit.LevelStarted(6, 55);
  EXPECT_EQ(warnings_.size(), 2u) << "working is said once";

  const auto events = sr::test::ReadStoredEvents(kit.DatabasePath());
  ASSERT_EQ(events.size(), 5u);
  const struct {
    const char* event;
    int level, score;
  } expected[] = {{"level_started", 3, 11},
                  {"level_complete", 4, 22},
                  {"level_started", 4, 33},
                  {"level_complete", 5, 44},
                  {"level_started", 6, 55}};
  for (std::size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].seq, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(events[i].session, kit.SessionId());
    EXPECT_EQ(events[i].event, expected[i].event);
    EXPECT_EQ(events[i].level, expected[i].level);
    EXPECT_EQ(events[i].score, expected[i].score);
  }
  // Each keeps the time it happened, not the time it was stored.
  for (std::size_t i = 1; i < events.size(); ++i) EXPECT_LE(events[i - 1].time, events[i].time);
}

// At most 1000 events wait for a store that does not work: the 1000th is held, the next one dropped with
// one warning. What is held is tried once more when the kit closes.
TEST_F(AnalyticsKitTest, AThousandEventsAreHeldAndLaterOnesDroppedWithOneWarning) {
  const fs::path dataDir = root_ / "data";
  std::ofstream(dataDir) << "in the way";
  {
    sr::AnalyticsKit kit(dataDir.string(), Capture());
    kit.Initialize();
    for (int i = 1; i <= 1000; ++i) kit.LevelStarted(i, i);
    EXPECT_EQ(kit.EventsHeld(), 1000);
    ASSERT_EQ(warnings_.size(), 1u) << "failing is said once";
    kit.LevelComplete(1001, 1001);
    kit.LevelComplete(1002, 1002);
    EXPECT_EQ(kit.EventsHeld(), 1000);
    ASSERT_EQ(warnings_.size(), 2u);
    EXPECT_EQ(warnings_[1], "analytics: 1000 events wait for the store; later ones are dropped");
    // Must come before the closing brace, where the kit's destructor makes its last attempt and
    // stores all 1000.
    fs::remove(dataDir);  // it works again by the time the game closes
  }
  EXPECT_EQ(warnings_.size(), 2u) << "nothing was lost at the end";
  const auto events = sr::test::ReadStoredEvents((dataDir / "analytics.db").string());
  ASSERT_EQ(events.size(), 1000u);
  EXPECT_EQ(events.front().level, 1);
  EXPECT_EQ(events.back().level, 1000);
  EXPECT_EQ(events.back().seq, 1000);

  // The same for a session whose store worked before it was lost.
  warnings_.clear();
  const fs::path lostDir = root_ / "lost";
  sr::AnalyticsKit kit(lostDir.string(), Capture());
  kit.Initialize();
  kit.LevelStarted(1, 1);
  fs::remove_all(lostDir);
  std::ofstream(lostDir) << "in the way";
  kit.LevelStarted(2, 2);  // written to the store that is gone; then the loss is seen
  // These are 1001 events: 3 to 1002 fill the thousand places and 1003 is dropped.
  for (int i = 3; i <= 1003; ++i) kit.LevelStarted(i, i);
  EXPECT_EQ(kit.EventsHeld(), 1000);
  ASSERT_EQ(warnings_.size(), 3u);  // the store gone, events held, later ones dropped
  EXPECT_EQ(warnings_[2], "analytics: 1000 events wait for the store; later ones are dropped");
  // The kit closes at the end of the test, after this, and so finds the way free for what it
  // holds.
  fs::remove(lostDir);
}

// What is still held when the kit closes, and still cannot be stored, is counted in the warning with why.
TEST_F(AnalyticsKitTest, EventsStillHeldAtTheEndAreCountedInTheWarning) {
  const fs::path dataDir = root_ / "data";
  std::ofstream(dataDir) << "in the way";
  {
    sr::AnalyticsKit kit(dataDir.string(), Capture());
    kit.Initialize();
    for (int i = 0; i < 3; ++i) kit.LevelStarted(1, 99);
  }
  ASSERT_EQ(warnings_.size(), 2u);
  EXPECT_THAT(warnings_[1], StartsWith("analytics: 3 events of this session are not stored (cannot create "));
  // The kit leaves the file that is in its way alone rather than replacing it with a folder.
  EXPECT_FALSE(fs::is_directory(dataDir));
}

// The data folder taken away while the game runs: the kit notices at the next event, holds what follows
// while it cannot open a store there, and stores it in a new one once it can.
TEST_F(AnalyticsKitTest, AStoreLostMidSessionHoldsWhatFollowsUntilANewOneOpens) {
  const fs::path dataDir = root_ / "data";
  sr::AnalyticsKit kit(dataDir.string(), Capture());
  kit.Initialize();
  kit.LevelStarted(1, 99);
  fs::remove_all(dataDir);
  std::ofstream(dataDir) << "in the way";
  // A removed file can still be written through an open handle, so this event counts as sent, not
  // held.
  kit.LevelComplete(1, 99);  // written to the store that is gone; then the loss is seen
  ASSERT_EQ(warnings_.size(), 2u);
  EXPECT_THAT(warnings_[0], HasSubstr("was removed while the game ran"));
  EXPECT_THAT(warnings_[1], HasSubstr("events are held and tried again"));
  EXPECT_FALSE(kit.IsRecording());
  kit.LevelStarted(2, 99);
  // One and not two, because the event before it went to the removed store.
  EXPECT_EQ(kit.EventsHeld(), 1);

  fs::remove(dataDir);
  kit.LevelComplete(2, 99);
  EXPECT_TRUE(kit.IsRecording());
  EXPECT_EQ(kit.EventsHeld(), 0);
  // Counts the two events that went with the old store as well, which is why the new one holds
  // only seq 3 and 4.
  EXPECT_EQ(kit.EventsSent(), 4);
  const auto events = sr::test::ReadStoredEvents(kit.DatabasePath());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].seq, 3);
  EXPECT_EQ(events[1].seq, 4);
}

}  // namespace
