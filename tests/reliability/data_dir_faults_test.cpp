// The game run as a player or a tool would, on data folders and stores that something went wrong with. Every
// case ends with an exit status (never a signal), and none says it saved or read what it did not.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/damaged_store.h"
#include "support/game_process.h"
#include "support/text_file.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kEndLine = "stickrail: scene ";

using Outcome = sr::test::GameOutcome;

// Root passes every permission check, so a folder that shuts a player out would not shut out a test run as
// root: the game then runs without the capabilities that allow that.
std::vector<std::string> AsAPlayer() {
  if (geteuid() != 0) return {};
  return {"/usr/bin/setpriv", "--bounding-set=-dac_override,-dac_read_search",
          "--inh-caps=-dac_override,-dac_read_search"};
}
bool CanRunAsAPlayer() { return geteuid() != 0 || access("/usr/bin/setpriv", X_OK) == 0; }

// The flag that keeps even root from replacing or changing a file; false where it cannot be set (not root,
// tmpfs).
bool SetImmutable(const fs::path& file, bool on) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return done;
}

// With a file size limit: a shell sets it and then becomes the game.
std::vector<std::string> WithFileSizeLimit(int blocks) {
  return {"/bin/sh", "-c", "ulimit -f " + std::to_string(blocks) + " && exec \"$@\"", "sh"};
}

class DataDirFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "stickrail-data-faults-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    for (const auto& undo : cleanups_) undo();
    fs::remove_all(root_);
  }

  Outcome Run(const std::vector<std::string>& args, const std::vector<std::string>& prefix = {}) {
    return sr::test::RunGame(args, {.prefix = prefix});
  }
  int StoredLevel(const fs::path& dataDir) {
    const auto prefs = nlohmann::json::parse(sr::test::ReadText(dataDir / "prefs.json"), nullptr, false);
    return prefs.is_object() ? prefs.value("currentLevel", 0) : -1;
  }

  fs::path root_;
  std::vector<std::function<void()>> cleanups_;
};

TEST_F(DataDirFaults, DeveloperCommandsAndRunsOnAFolderThatCannotBeUsed) {
  struct Fault {
    const char* name;
    std::function<fs::path()> make;  // returns the data folder, or nothing where the fault cannot be made
    bool shutsOutAPlayer = false;    // only a run without root's powers meets it
    int dumpStatus = 2;
    int levelBefore = 0;  // the stored level the commands must leave as it was, if any
  };
  const fs::path regularFile = root_ / "plain-file";
  std::ofstream(regularFile) << "x";
  const auto storeLevel3 = [&](const fs::path& dir) {
    ASSERT_EQ(Run({"--data-dir", dir.string(), "--set-level", "3"}).status, 0);
  };
  const Fault faults[] = {
      {"a regular file", [&] { return regularFile; }},
      {"under a regular file", [&] { return regularFile / "data"; }, false, 0},
      {"a read-only folder",
       [&] {
         const fs::path dir = root_ / "read-only";
         storeLevel3(dir);
         fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
         cleanups_.push_back([dir] { fs::permissions(dir, fs::perms::owner_all); });
         return dir;
       },
       true, 0, 3},
      {"an immutable prefs.json",
       [&] {
         const fs::path dir = root_ / "immutable";
         storeLevel3(dir);
         const fs::path file = dir / "prefs.json";
         if (!SetImmutable(file, true)) return fs::path();
         cleanups_.push_back([file] { SetImmutable(file, false); });
         return dir;
       },
       false, 0, 3},
      {"a symlink loop",
       [&] {
         fs::create_symlink(root_ / "loop-b", root_ / "loop-a");
         fs::create_symlink(root_ / "loop-a", root_ / "loop-b");
         return root_ / "loop-a";
       }},
      {"a folder that cannot be searched",
       [&] {
         const fs::path locked = root_ / "locked";
         fs::create_directories(locked / "data");
         fs::permissions(locked, fs::perms::none);
         cleanups_.push_back([locked] { fs::permissions(locked, fs::perms::owner_all); });
         return locked / "data";
       },
       true},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    if (fault.shutsOutAPlayer && !CanRunAsAPlayer()) {
      std::cout << "[  SKIPPED ] " << fault.name << ": needs setpriv\n";
      continue;
    }
    const std::string dir = fault.make().string();
    if (dir.empty()) {
      std::cout << "[  SKIPPED ] " << fault.name << ": cannot be made here\n";
      continue;
    }
    const std::vector<std::string> prefix = fault.shutsOutAPlayer ? AsAPlayer() : std::vector<std::string>{};

    const struct {
      std::vector<std::string> args;
      const char* falseSuccess;
      const char* reason;
    } commands[] = {
        {{"--set-level", "4"}, "Stored level", "Level 4 is not stored: "},
        {{"--reset-level"}, "cleared", "the stored level is not cleared: "},
        {{"--clean-prefs"}, "cleared", "the stored level is not cleared: "},
    };
    for (const auto& command : commands) {
      SCOPED_TRACE(command.args[0]);
      std::vector<std::string> args = {"--data-dir", dir};
      args.insert(args.end(), command.args.begin(), command.args.end());
      const Outcome outcome = Run(args, prefix);
      EXPECT_FALSE(outcome.signalled);
      EXPECT_EQ(outcome.status, 1) << outcome.err;
      EXPECT_THAT(outcome.out, Not(HasSubstr(command.falseSuccess)));
      EXPECT_THAT(outcome.err, HasSubstr(command.reason));
    }
    if (fault.levelBefore) {
      EXPECT_EQ(StoredLevel(dir), fault.levelBefore);
    }

    const Outcome dump = Run({"--data-dir", dir, "--analytics-dump"}, prefix);
    EXPECT_FALSE(dump.signalled);
    EXPECT_EQ(dump.status, fault.dumpStatus) << dump.err;
    EXPECT_EQ(dump.out, "");
    if (fault.dumpStatus) {
      EXPECT_THAT(dump.err, HasSubstr("stickrail: cannot read "));
    }

    // A game plays on, with warnings, and says how it ended.
    const Outcome run = Run({"--headless", "--seconds", "1", "--data-dir", dir}, prefix);
    EXPECT_FALSE(run.signalled);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr(kEndLine));
  }
}

// Sets an environment variable for the games a test starts, and puts it back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(DataDirFaults, AnEmptyDataDirIsBadUsageNotThePlayersFolder) {
  // The per-user folder goes under here for these runs, so that a game that takes "" for it touches no real
  // one.
  const fs::path userData = root_ / "user-data";
  ScopedEnv xdgData("XDG_DATA_HOME", userData.string());
  for (const char* command : {"--set-level", "--reset-level", "--analytics-dump", "--headless"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args = {"--data-dir", "", command};
    if (std::string(command) == "--set-level") args.push_back("2");
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_THAT(outcome.err, HasSubstr("--data-dir needs a folder name"));
    EXPECT_EQ(outcome.out, "");
  }
  EXPECT_FALSE(fs::exists(userData));
}

// Where the per-user folder cannot be made the data goes to the temp folder, which others share: a name there
// that someone else made first must not receive the player's files.
TEST_F(DataDirFaults, WithoutAPerUserFolderTheDataGoesToAPrivateTempFolder) {
  std::ofstream(root_ / "plain-file") << "x";
  const fs::path temp = root_ / "tmp", elsewhere = root_ / "elsewhere";
  fs::create_directories(temp);
  fs::create_directories(elsewhere);
  const fs::path usual = temp / ("stickrail-" + std::to_string(geteuid()));
  fs::create_directory_symlink(elsewhere, usual);
  ScopedEnv xdgData("XDG_DATA_HOME", (root_ / "plain-file" / "data").string());
  ScopedEnv tmpDir("TMPDIR", temp.string());

  Outcome outcome = Run({"--set-level", "2"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(fs::is_empty(elsewhere));
  const std::string says = "this run keeps its data in ";
  const auto at = outcome.err.find(says);
  ASSERT_NE(at, std::string::npos) << outcome.err;
  const fs::path used = outcome.err.substr(at + says.size(), outcome.err.find('\n', at) - at - says.size());
  EXPECT_EQ(used.parent_path(), temp);
  EXPECT_EQ(StoredLevel(used), 2);

  // Without the stranger's link the usual name is made, private, and used.
  fs::remove(usual);
  outcome = Run({"--set-level", "3"});
  EXPECT_THAT(outcome.err, HasSubstr(says + usual.string()));
  EXPECT_EQ(StoredLevel(usual), 3);
  EXPECT_EQ(fs::status(usual).permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);
}

// How many lines of `text` hold `part`.
int CountLinesWith(const std::string& text, const std::string& part) {
  int count = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) count += line.find(part) != std::string::npos;
  return count;
}

// The copies a store was moved aside to.
std::vector<fs::path> CopiesAside(const fs::path& dataDir) {
  std::vector<fs::path> copies;
  for (const auto& entry : fs::directory_iterator(dataDir))
    if (entry.path().filename().string().starts_with("analytics.db.corrupt-")) copies.push_back(entry.path());
  return copies;
}

void WriteSql(const fs::path& dataDir, const char* sql) {
  fs::create_directories(dataDir);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dataDir / "analytics.db").c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

std::string WriteBytes(const fs::path& dataDir, std::string bytes) {
  fs::create_directories(dataDir);
  sr::test::WriteText(dataDir / "analytics.db", bytes);
  return bytes;
}

TEST_F(DataDirFaults, DamagedOrForeignStoresAreMovedAsideAndANewOneStarted) {
  struct StoreFault {
    const char* name;
    std::function<void(const fs::path& dataDir)> make;
    const char* dumpSays;  // nullptr: the dump reads it as holding no events
    const char* runWarns;  // the one warning about the store, nullptr for none
    bool movedAside;
    bool recordsAfterwards;
  };
  const auto randomBytes = [] {
    std::mt19937 random(24);
    std::string bytes(8192, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
  };
  const StoreFault faults[] = {
      {"a damaged page", [](const fs::path& dir) { sr::test::WriteDamagedAnalyticsStore(dir); },
       "the store is damaged", "is damaged (", true, true},
      {"all zeros, as a power loss leaves it",
       [](const fs::path& dir) { WriteBytes(dir, std::string(8192, '\0')); }, "file is not a database",
       "is damaged (file is not a database); moved to ", true, true},
      {"random bytes", [&](const fs::path& dir) { WriteBytes(dir, randomBytes()); }, "file is not a database",
       "is damaged (file is not a database); moved to ", true, true},
      {"cut off at half", [](const fs::path& dir) { sr::test::WriteTruncatedAnalyticsStore(dir); },
       "database disk image is malformed", "is damaged (database disk image is malformed); moved to ", true,
       true},
      {"another program's database",
       [](const fs::path& dir) { WriteSql(dir, "CREATE TABLE things (a); INSERT INTO things VALUES (1);"); },
       "it is not this game's store (it holds a table \"things\")",
       "is not this game's store (it holds a table \"things\"); moved to ", true, true},
      {"another program's events",
       [](const fs::path& dir) {
         WriteSql(dir, "CREATE TABLE events (name TEXT); INSERT INTO events VALUES ('x');");
       },
       "it is not this game's store (it holds an events table without the column \"id\")",
       "is not this game's store (it holds an events table without the column \"id\"); moved to ", true,
       true},
      // A game killed right after creating it: an empty store, used as it is.
      {"an empty file", [](const fs::path& dir) { WriteBytes(dir, ""); }, nullptr, nullptr, false, true},
      {"a folder", [](const fs::path& dir) { fs::create_directories(dir / "analytics.db"); }, "cannot read",
       "analytics: cannot open", false, false},
  };
  for (const StoreFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    const fs::path dir = root_ / fault.name;
    fault.make(dir);
    const std::string before = sr::test::ReadText(dir / "analytics.db");

    const Outcome dump = Run({"--data-dir", dir.string(), "--analytics-dump"});
    EXPECT_FALSE(dump.signalled);
    EXPECT_EQ(dump.status, fault.dumpSays ? 2 : 0);
    EXPECT_EQ(dump.out, "") << "a part of the store would look like all of it";
    if (fault.dumpSays) {
      EXPECT_THAT(dump.err, HasSubstr(fault.dumpSays));
    }

    const Outcome run =
        Run({"--headless", "--autoplay", "--fps", "240", "--seconds", "5", "--data-dir", dir.string()});
    EXPECT_FALSE(run.signalled);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr(kEndLine));
    if (fault.runWarns) {
      EXPECT_THAT(run.err, HasSubstr(fault.runWarns));
    }
    if (fault.movedAside) {
      EXPECT_EQ(CountLinesWith(run.err, "warning: "), 1) << run.err;
      const std::vector<fs::path> copies = CopiesAside(dir);
      ASSERT_EQ(copies.size(), 1u);
      EXPECT_THAT(run.err, HasSubstr("; moved to " + copies[0].string() + "; a new store is started"));
      EXPECT_TRUE(sr::test::ReadText(copies[0]) == before) << "the copy holds what the store held";
    } else {
      EXPECT_TRUE(CopiesAside(dir).empty());
      if (!fault.runWarns) {
        EXPECT_THAT(run.err, Not(HasSubstr("warning: ")));
      }
    }

    const Outcome after = Run({"--data-dir", dir.string(), "--analytics-dump"});
    EXPECT_EQ(after.status, fault.recordsAfterwards ? 0 : 2) << after.err;
    if (fault.recordsAfterwards) {
      EXPECT_EQ(CountLinesWith(after.out, "\"event\":\"level_started\""), 1) << "this run's start alone";
    }
  }
}

// A store that another program holds, or that the player may not read, is not damaged: it stays where it is,
// as it is, and is used again once it can be.
TEST_F(DataDirFaults, ALockedOrUnreadableStoreIsLeftAsItIs) {
  struct Obstacle {
    const char* name;
    // Puts the obstacle in place and returns what takes it away.
    std::function<std::function<void()>(const fs::path& store)> make;
    bool shutsOutAPlayer;
    const char* runWarns;
  };
  const Obstacle obstacles[] = {
      {"locked by another program",
       [](const fs::path& store) -> std::function<void()> {
         sqlite3* db = nullptr;
         EXPECT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
         EXPECT_EQ(
             sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
             SQLITE_OK);
         return [db] {
           sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
           sqlite3_close(db);
         };
       },
       false, "database is locked"},
      {"unreadable",
       [](const fs::path& store) -> std::function<void()> {
         fs::permissions(store, fs::perms::none);
         return [store] { fs::permissions(store, fs::perms::owner_read | fs::perms::owner_write); };
       },
       true, "analytics: cannot open "},
  };
  const std::vector<std::string> race = {"--headless", "--autoplay", "--fps", "240", "--seconds", "5"};
  for (const Obstacle& obstacle : obstacles) {
    SCOPED_TRACE(obstacle.name);
    if (obstacle.shutsOutAPlayer && !CanRunAsAPlayer()) {
      std::cout << "[  SKIPPED ] " << obstacle.name << ": needs setpriv\n";
      continue;
    }
    const fs::path dir = root_ / obstacle.name, store = dir / "analytics.db";
    std::vector<std::string> args = race;
    args.insert(args.end(), {"--data-dir", dir.string()});
    ASSERT_EQ(Run(args).status, 0);
    const std::string before = sr::test::ReadText(store);

    const std::function<void()> undo = obstacle.make(store);
    // Only the store's open at the start meets it: a race would try again with each event.
    const Outcome run = Run({"--headless", "--seconds", "0.5", "--data-dir", dir.string()},
                            obstacle.shutsOutAPlayer ? AsAPlayer() : std::vector<std::string>{});
    undo();
    EXPECT_FALSE(run.signalled);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr(obstacle.runWarns));
    EXPECT_THAT(run.err, Not(HasSubstr("moved to")));
    EXPECT_TRUE(CopiesAside(dir).empty());
    EXPECT_TRUE(sr::test::ReadText(store) == before);

    ASSERT_EQ(Run(args).status, 0);
    const Outcome after = Run({"--data-dir", dir.string(), "--analytics-dump"});
    EXPECT_EQ(CountLinesWith(after.out, "\"event\":\"level_started\""), 2) << after.err;
  }
}

// A path by the given number of characters: `base` and then folders of at most 200.
fs::path PathOfLength(const fs::path& base, std::size_t length) {
  std::string path = base.string();
  while (path.size() < length)
    path += "/" + std::string(std::min<std::size_t>(200, length - path.size() - 1), 'd');
  EXPECT_EQ(path.size(), length) << "the base is too long";
  return path;
}

// The stores cannot all keep their files in a folder whose full path passes 491 characters: such a folder
// is refused at once by every command that uses it, and nothing is made there.
TEST_F(DataDirFaults, ADataFolderPathBeyondTheLimitIsRefusedBeforeAnythingIsWritten) {
  constexpr std::size_t kLimit = 491;
  const fs::path base = fs::canonical(root_);
  const fs::path atTheLimit = PathOfLength(base / "at", kLimit);
  const Outcome race =
      Run({"--headless", "--autoplay", "--fps", "240", "--seconds", "40", "--data-dir", atTheLimit.string()});
  EXPECT_EQ(race.status, 0) << race.err;
  EXPECT_THAT(race.err, Not(HasSubstr("warning: ")));
  EXPECT_EQ(StoredLevel(atTheLimit), 2);
  const Outcome dump = Run({"--data-dir", atTheLimit.string(), "--analytics-dump"});
  EXPECT_EQ(dump.status, 0) << dump.err;
  EXPECT_EQ(CountLinesWith(dump.out, "\"event\":\"level_complete\""), 1);
  EXPECT_EQ(Run({"--data-dir", atTheLimit.string(), "--set-level", "3"}).status, 0);
  EXPECT_EQ(StoredLevel(atTheLimit), 3);

  // A short link to a folder whose own path leaves no room.
  const fs::path linkedFolder = PathOfLength(base / "real", kLimit - 12);
  fs::create_directories(linkedFolder);
  fs::create_directory_symlink(linkedFolder, base / "link");
  const struct {
    const char* name;
    fs::path dir;
    std::size_t length;
  } tooLong[] = {
      {"one past the limit", PathOfLength(base / "past", kLimit + 1), kLimit + 1},
      {"3,800 characters", PathOfLength(base / "long", 3800), 3800},
      {"5,000 characters", PathOfLength(base / "longer", 5000), 5000},
      {"through a link", base / "link" / "past-the-end", kLimit + 1},
  };
  for (const auto& folder : tooLong) {
    SCOPED_TRACE(folder.name);
    for (const std::vector<std::string>& command :
         std::vector<std::vector<std::string>>{{"--set-level", "2"},
                                               {"--reset-level"},
                                               {"--analytics-dump"},
                                               {"--headless", "--seconds", "1"}}) {
      SCOPED_TRACE(command[0]);
      std::vector<std::string> args = {"--data-dir", folder.dir.string()};
      args.insert(args.end(), command.begin(), command.end());
      const Outcome outcome = Run(args);
      EXPECT_FALSE(outcome.signalled);
      EXPECT_EQ(outcome.status, 2);
      EXPECT_EQ(outcome.out, "");
      EXPECT_THAT(outcome.err,
                  HasSubstr("stickrail: the data folder " + folder.dir.string() + " has a full path of " +
                            std::to_string(folder.length) +
                            " characters; the game keeps its data only in a folder of at most 491"));
    }
    std::error_code ec;
    EXPECT_FALSE(fs::exists(folder.dir, ec)) << "nothing is made there";
  }

  // The per-user folder too, under a long XDG_DATA_HOME ("<it>/stickrail/stickrail/").
  ScopedEnv xdgData("XDG_DATA_HOME", PathOfLength(base / "xdg", kLimit - 20).string());
  const Outcome run = Run({"--headless", "--seconds", "1"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err, HasSubstr(" has a full path of " + std::to_string(kLimit + 1) + " characters"));
}

// A store that cannot be written is the player's loss, said and played through; an output the run was asked
// for (a recording, the sound, a log, a screenshot, what it prints) that does not land fails the run.
TEST_F(DataDirFaults, WritesThatFailMidRunAreReported) {
  const std::string dir = (root_ / "data").string();
  // A leftover of a save killed before its rename goes at the next start.
  fs::create_directories(dir);
  std::ofstream(root_ / "data" / "prefs.json.tmp-Kil1ed") << "{\"currentLevel\": ";

  struct Case {
    const char* name;
    std::vector<std::string> prefix;
    std::vector<std::string> args;
    int status;
    const char* says;
    std::string stdoutFile;
  };
  const std::vector<std::string> race = {"--headless", "--autoplay", "--fps", "240", "--data-dir", dir};
  const auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), race.begin(), race.end());
    return more;
  };
  std::vector<Case> cases = {
      // Past level 1, so that prefs and analytics both meet the limit.
      {"no file may grow", WithFileSizeLimit(0), with({"--seconds", "45"}), 0, "prefs: cannot write ", ""},
      {"a log that outgrows the limit", WithFileSizeLimit(0),
       with({"--seconds", "1", "--log", (root_ / "log").string()}), 2, "/log: the log is incomplete: ", ""},
      {"a log onto /dev/full",
       {},
       with({"--seconds", "1", "--log", "/dev/full"}),
       2,
       "/dev/full: the log is incomplete: No space left on device",
       ""},
      {"the sound onto /dev/full",
       {},
       with({"--seconds", "1", "--audio-out", "/dev/full"}),
       2,
       "the sound file /dev/full is incomplete: No space left on device",
       ""},
      {"a recording onto /dev/full",
       {},
       with({"--seconds", "1", "--record", "/dev/full"}),
       2,
       "/dev/full: cannot write the recording: ",
       ""},
      {"a recording that outgrows the limit", WithFileSizeLimit(1),
       with({"--seconds", "110", "--record", (root_ / "recording").string()}), 2,
       "the recording is incomplete: ", ""},
      {"the end line onto /dev/full",
       {},
       with({"--seconds", "1"}),
       2,
       "stickrail: cannot write the standard output",
       "/dev/full"},
      {"the reference page onto /dev/full",
       {},
       {"--reference"},
       2,
       "stickrail: cannot write the standard output",
       "/dev/full"},
  };
  // A screenshot needs a window: the suite's display (a pause for a lost focus does not stop the clock a
  // screenshot waits for). The GL driver's allocations are not this test's business (see below).
  if (std::getenv("DISPLAY"))
    cases.push_back(
        {"a screenshot onto /dev/full",
         {"/usr/bin/env", "LSAN_OPTIONS=detect_leaks=0"},
         {"--scene", "1", "--seconds", "0.5", "--screenshot", "0.2", "/dev/full", "--data-dir", dir},
         2,
         "stickrail: the screenshot /dev/full cannot be written: No space left on device",
         ""});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = sr::test::RunGame(c.args, {.prefix = c.prefix, .stdoutFile = c.stdoutFile});
    EXPECT_FALSE(outcome.signalled) << "status " << outcome.status;
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_THAT(outcome.err, HasSubstr(c.says));
  }
  EXPECT_FALSE(fs::exists(root_ / "data" / "prefs.json.tmp-Kil1ed"));
}

// The windowed game keeps its own log in the data folder; one it cannot write must not keep it from starting.
TEST_F(DataDirFaults, AWindowedGameStartsOnAReadOnlyDataDir) {
  const char* xvfbRun = "/usr/bin/xvfb-run";
  if (access(xvfbRun, X_OK) != 0) GTEST_SKIP() << "needs xvfb-run";
  if (!CanRunAsAPlayer()) GTEST_SKIP() << "needs setpriv to run without root's powers";
  const fs::path dir = root_ / "read-only";
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  cleanups_.push_back([dir] { fs::permissions(dir, fs::perms::owner_all); });

  // A display of its own: on a shared one, other tests' windows take the focus and the game pauses. In the
  // sanitizer build the GL driver and the session bus keep allocations to the end (see gl_driver_leaks.cpp);
  // they are not what this test is about.
  std::vector<std::string> prefix = {"/usr/bin/env", "LSAN_OPTIONS=detect_leaks=0", xvfbRun, "-a",
                                     "-s",           "-screen 0 1280x1024x24"};
  for (const std::string& part : AsAPlayer()) prefix.push_back(part);
  const Outcome outcome = Run({"--seconds", "1", "--data-dir", dir.string()}, prefix);
  EXPECT_FALSE(outcome.signalled);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_THAT(outcome.err, Not(HasSubstr("running headless")));
  EXPECT_THAT(outcome.err, HasSubstr("stickrail.log.jsonl: cannot write the log file"));
  EXPECT_THAT(outcome.out, HasSubstr(kEndLine));
}

}  // namespace
