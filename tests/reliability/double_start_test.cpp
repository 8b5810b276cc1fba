// Two copies of the game on one data folder. Each keeps its own picture of the stores, so only one may write
// there: the first owns the folder for its whole life, a later one plays on, keeps nothing and says so, and
// developer commands wait a moment for the folder and then refuse.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/game_session.h"
#include "game/core/game_starter.h"
#include "game/core/observer.h"
#include "platform/analytics/analytics_kit.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/engine.h"
#include "render/ui_drawer.h"
#include "support/game_process.h"
#include "support/stored_events.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kRefused = "is used by another copy of the game";

// The folder's lock, as another copy of the game holds it.
class HeldFolder {
 public:
  explicit HeldFolder(const fs::path& dir) {
    fs::create_directories(dir);
    fd_ = open((dir / "stickrail.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0);
  }
  ~HeldFolder() { Release(); }
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// What one run's log says: the events it sent (a new folder: nothing is finished, all is reported), the
// levels it won and the last level it kept, and whether it was refused the folder.
struct RunLog {
  int started = 0, completed = 0, won = 0, nextLevel = 0;
  bool refused = false;
};

RunLog ReadRunLog(const fs::path& log) {
  RunLog run;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    const auto record = nlohmann::json::parse(line, nullptr, false);
    if (record.is_discarded()) continue;
    const std::string text = record.value("text", "");
    if (text == "OnStartGame trigerred") ++run.started;
    if (text == "OnWinLevel trigerred") ++run.completed;
    if (const auto at = text.find(" won; level "); text.starts_with("Level ") && at != std::string::npos) {
      ++run.won;
      run.nextLevel = std::stoi(text.substr(at + 12));
    }
    if (text.find(kRefused) != std::string::npos) run.refused = true;
  }
  return run;
}

// The stored events by session: (level started, level complete), each session's seq running 1, 2, ...
std::map<std::string, std::pair<int, int>> StoredBySession(const fs::path& dataDir) {
  std::string error;
  const auto rows = sr::test::ReadStoredEvents((dataDir / sr::AnalyticsKit::kDatabaseFile).string(), &error);
  EXPECT_EQ(error, "");
  std::map<std::string, std::pair<int, int>> stored;
  std::map<std::string, std::vector<std::int64_t>> seqs;
  for (const auto& row : rows) {
    auto& counts = stored[row.session];
    ++(row.event == "level_started" ? counts.first : counts.second);
    seqs[row.session].push_back(row.seq);
  }
  for (auto& [session, list] : seqs) {
    std::sort(list.begin(), list.end());
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], static_cast<std::int64_t>(i + 1)) << session;
  }
  return stored;
}

// 0 when nothing is stored.
int StoredLevel(const fs::path& dataDir) {
  if (!fs::exists(dataDir / "prefs.json")) return 0;
  const auto prefs = nlohmann::json::parse(sr::test::ReadText(dataDir / "prefs.json"), nullptr, false);
  return prefs.is_object() ? prefs.value("currentLevel", 0) : -1;
}

// Two games started together on a data folder that does not exist yet, as a player double-tapping the icon
// does.
TEST(DoubleStart, OfTwoGamesStartedTogetherOneOwnsTheStoreAndTheOtherKeepsNothing) {
  constexpr int kDoubleStarts = 20;
  const fs::path root = sr::test::MakeTempDir("stickrail-double-start-");
  for (int start = 0; start < kDoubleStarts; ++start) {
    SCOPED_TRACE("double start " + std::to_string(start));
    const fs::path dataDir = root / std::to_string(start);
    const fs::path logs[2] = {root / (std::to_string(start) + "-a.jsonl"),
                              root / (std::to_string(start) + "-b.jsonl")};
    pid_t games[2];
    // A race start and a win at least: 40 s of game time, a fraction of a second at 240 fps.
    for (int i = 0; i < 2; ++i)
      games[i] = sr::test::StartQuietGame({"--headless", "--autoplay", "--fps", "240", "--seconds", "40",
                                           "--data-dir", dataDir.string(), "--log", logs[i].string()});
    RunLog runs[2];
    for (int i = 0; i < 2; ++i) {
      const sr::test::GameOutcome outcome = sr::test::WaitForGame(games[i]);
      EXPECT_FALSE(outcome.signalled);
      EXPECT_EQ(outcome.status, 0);
      runs[i] = ReadRunLog(logs[i]);
      EXPECT_GT(runs[i].started, 0) << "the run should start a race";
    }
    ASSERT_NE(runs[0].refused, runs[1].refused) << "exactly one of them is refused the folder";
    const RunLog& owner = runs[0].refused ? runs[1] : runs[0];

    // One session, the owner's, holding exactly what its log sent, each event once.
    const auto stored = StoredBySession(dataDir);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.begin()->second, std::make_pair(owner.started, owner.completed));
    EXPECT_EQ(StoredLevel(dataDir), owner.nextLevel);
    if (HasFailure()) break;
  }
  fs::remove_all(root);
}

// A game that wins level after level, and a second one started on its folder meanwhile that wins levels of
// its own: afterwards the first one's progress and events are all there.
TEST(DoubleStart, ASecondGameOnAHeldFolderPlaysOnWithoutUndoingTheFirst) {
  const fs::path root = sr::test::MakeTempDir("stickrail-held-folder-");
  const fs::path dataDir = root / "data", firstLog = root / "first.jsonl", secondLog = root / "second.jsonl";
  // 600 s of game time take a few times longer than the second game's 150.
  const pid_t first =
      sr::test::StartQuietGame({"--headless", "--autoplay", "--fps", "240", "--seconds", "600", "--data-dir",
                                dataDir.string(), "--log", firstLog.string()});
  // Its log begins once it holds the folder.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (sr::test::ReadText(firstLog).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const sr::test::GameOutcome second =
      sr::test::RunGame({"--headless", "--autoplay", "--fps", "240", "--seconds", "150", "--data-dir",
                         dataDir.string(), "--log", secondLog.string()});
  const sr::test::GameOutcome firstOutcome = sr::test::WaitForGame(first);

  EXPECT_FALSE(firstOutcome.signalled);
  EXPECT_EQ(firstOutcome.status, 0);
  EXPECT_FALSE(second.signalled);
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_THAT(second.err, HasSubstr("data folder " + dataDir.string() + " " + kRefused +
                                    ": this run's progress, settings and analytics events will not be kept"));

  const RunLog firstRun = ReadRunLog(firstLog), secondRun = ReadRunLog(secondLog);
  EXPECT_FALSE(firstRun.refused);
  EXPECT_TRUE(secondRun.refused);
  EXPECT_GT(secondRun.won, 0) << "the second game plays on";
  EXPECT_GT(firstRun.won, secondRun.won);
  EXPECT_EQ(StoredLevel(dataDir), firstRun.nextLevel);
  const auto stored = StoredBySession(dataDir);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.begin()->second, std::make_pair(firstRun.started, firstRun.completed));
  fs::remove_all(root);
}

TEST(DoubleStart, DeveloperCommandsWaitForAHeldFolderThenRefuse) {
  const fs::path root = sr::test::MakeTempDir("stickrail-held-commands-");
  const fs::path held = root / "held", freed = root / "freed";
  ASSERT_EQ(sr::test::RunGame({"--data-dir", held.string(), "--set-level", "3"}).status, 0);
  ASSERT_EQ(sr::test::RunGame({"--data-dir", freed.string(), "--set-level", "3"}).status, 0);
  HeldFolder holdAll(held), holdAWhile(freed);

  // At once, as each takes its few seconds.
  struct Command {
    fs::path dir;
    std::vector<std::string> args;
    int status;
    const char* says;
    sr::test::GameOutcome outcome;
  };
  Command commands[] = {
      {held, {"--set-level", "4"}, 2, "Level 4 is not stored: ", {}},
      {held, {"--reset-level"}, 2, "the stored level is not cleared: ", {}},
      {held, {"--clean-prefs"}, 2, "the stored level is not cleared: ", {}},
      // A game that closes within the wait lets the command through.
      {freed, {"--set-level", "5"}, 0, "", {}},
  };
  std::vector<std::thread> running;
  for (Command& command : commands)
    running.emplace_back([&command] {
      std::vector<std::string> args = {"--data-dir", command.dir.string()};
      args.insert(args.end(), command.args.begin(), command.args.end());
      command.outcome = sr::test::RunGame(args);
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  holdAWhile.Release();
  // Reading needs no lock.
  const sr::test::GameOutcome dump = sr::test::RunGame({"--data-dir", held.string(), "--analytics-dump"});
  for (std::thread& thread : running) thread.join();

  for (const Command& command : commands) {
    SCOPED_TRACE(command.args[0]);
    EXPECT_FALSE(command.outcome.signalled);
    EXPECT_EQ(command.outcome.status, command.status) << command.outcome.err;
    if (command.status != 0) {
      EXPECT_THAT(command.outcome.err, HasSubstr(std::string(command.says) + command.dir.string() + " " +
                                                 kRefused + " (waited 3 s); close it and try again"));
      EXPECT_EQ(command.outcome.out, "");
    }
  }
  EXPECT_EQ(StoredLevel(held), 3);
  EXPECT_EQ(StoredLevel(freed), 5);
  EXPECT_EQ(dump.status, 0) << dump.err;
  fs::remove_all(root);
}

// On the held folder a game shows the player, on every screen, that nothing is kept, and keeps its word.
TEST(DoubleStart, AGameOnAHeldFolderSaysSoOnScreenAndWritesNothing) {
  const fs::path dataDir = sr::test::MakeTempDir("stickrail-held-screen-");
  sr::test::WriteText(dataDir / "prefs.json", "{\"currentLevel\": 2}");
  HeldFolder held(dataDir);
  GameStarter::ResetForNewRun();
  sr::CommandLine options;
  options.headless = options.quiet = options.autoplay = true;
  options.dataDir = dataDir.string();
  // Over everything else, at the foot of the screen: the line centred in its backing.
  const auto noticeShown = [](sr::Engine& engine) {
    sr::UiDrawList list;
    sr::UiDrawer().Collect(engine, list);
    const std::vector<sr::UiShape>& shapes = list.Shapes();
    if (shapes.size() < 2) return false;
    const sr::UiShape &backing = shapes[shapes.size() - 2], &line = shapes.back();
    const glm::vec2 screen = engine.GetInput().ScreenSize();
    EXPECT_EQ(line.kind, sr::UiShape::Kind::Text);
    EXPECT_EQ(line.text, "Another copy of the game is open:\nprogress made here is not saved");
    EXPECT_EQ(backing.kind, sr::UiShape::Kind::Rect);
    EXPECT_NEAR(line.min.x, backing.min.x + backing.size.x / 2, 1.0f);
    EXPECT_NEAR(line.min.y, backing.min.y + backing.size.y / 2, 1.0f);
    EXPECT_GT(backing.min.x, 0.0f);
    EXPECT_LT(backing.min.x + backing.size.x, screen.x);
    EXPECT_GT(backing.min.y, 0.0f);
    EXPECT_LT(backing.min.y + backing.size.y, screen.y * 0.1f);
    return line.kind == sr::UiShape::Kind::Text;
  };
  {
    sr::GameSession session(options);
    ASSERT_EQ(session.Start().Message(), "");
    sr::Engine& engine = session.GetEngine();
    // The title screen of the stored level, then its race.
    for (int frame = 0; frame < 30; ++frame) ASSERT_EQ(session.Frame(1.0f / 60.0f).Message(), "");
    EXPECT_NE(session.EndLine().find("level 2 running"), std::string::npos) << session.EndLine();
    EXPECT_FALSE(GameStarter::IsGameStarted());
    EXPECT_TRUE(noticeShown(engine));
    for (int frame = 0; frame < 240 && !GameStarter::IsGameStarted(); ++frame) session.Frame(1.0f / 60.0f);
    ASSERT_TRUE(GameStarter::IsGameStarted());
    EXPECT_TRUE(noticeShown(engine));

    // A win and a setting: kept for this run only.
    Observer::Instance()->CallOnWinLevel();
    ASSERT_TRUE(engine.Prefs()->SetInt("soundOn", 0).Message().find("read-only") != std::string::npos);
    EXPECT_EQ(engine.Prefs()->GetInt("currentLevel"), 3);
    EXPECT_EQ(engine.Prefs()->GetInt("soundOn", 1), 0);
    EXPECT_EQ(engine.Analytics(), nullptr);
  }
  GameStarter::ResetForNewRun();
  EXPECT_EQ(sr::test::ReadText(dataDir / "prefs.json"), "{\"currentLevel\": 2}");
  EXPECT_FALSE(fs::exists(dataDir / sr::AnalyticsKit::kDatabaseFile));
  fs::remove_all(dataDir);
}

// The windowed game keeps its log in the data folder: the owner's, which a second window must not replace.
TEST(DoubleStart, ASecondWindowLeavesTheOwnersLogAlone) {
  const char* xvfbRun = "/usr/bin/xvfb-run";
  if (access(xvfbRun, X_OK) != 0) GTEST_SKIP() << "needs xvfb-run";
  const fs::path dataDir = sr::test::MakeTempDir("stickrail-held-window-");
  const std::string ownersLog = "{\"t\": 0, \"level\": \"info\", \"text\": \"the owner's\"}\n";
  sr::test::WriteText(dataDir / "stickrail.log.jsonl", ownersLog);
  HeldFolder held(dataDir);
  // A display of its own (see DataDirFaults.AWindowedGameStartsOnAReadOnlyDataDir).
  const sr::test::GameOutcome outcome =
      sr::test::RunGame({"--seconds", "1", "--data-dir", dataDir.string()},
                        {.prefix = {"/usr/bin/env", "LSAN_OPTIONS=detect_leaks=0", xvfbRun, "-a", "-s",
                                    "-screen 0 1280x1024x24"}});
  EXPECT_FALSE(outcome.signalled);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_THAT(outcome.err, Not(HasSubstr("running headless")));
  EXPECT_THAT(outcome.err, HasSubstr(kRefused));
  EXPECT_EQ(sr::test::ReadText(dataDir / "stickrail.log.jsonl"), ownersLog);
  fs::remove_all(dataDir);
}

}  // namespace
