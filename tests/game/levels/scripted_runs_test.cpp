#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/levels/level_rules.h"
#include "support/game_process.h"

// The first level played through the game binary with the input scripts under tests/scripts: what the log
// records, the end line, and what the analytics kit stored.
namespace {

const std::string kScripts = std::string(STICKRAIL_SOURCE_DIR) + "/tests/scripts/";

class ScriptedRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("stickrail-scripted-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(getpid()));  // two suites (the default and the asan build) may run at once
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "data");
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Runs the binary with these arguments and a fresh data folder; returns what it printed on stdout.
  std::string Game(std::vector<std::string> args) {
    args.insert(args.end(), {"--data-dir", (dir_ / "data").string()});
    const sr::test::GameOutcome run = sr::test::RunGame(args);
    EXPECT_EQ(run.status, 0) << run.Output();
    return run.out;
  }

  // A minute of play unless `extra` says how long.
  std::string Play(const std::string& script, std::vector<std::string> extra = {}) {
    if (std::find(extra.begin(), extra.end(), "--seconds") == extra.end())
      extra.insert(extra.begin(), {"--seconds", "60"});
    extra.insert(extra.begin(), {"--headless", "--script", kScripts + script, "--log", Log().string()});
    return Game(extra);
  }

  std::filesystem::path Log() const { return dir_ / "run.jsonl"; }

  std::vector<std::string> LogTexts() const {
    std::vector<std::string> texts;
    std::ifstream in(Log());
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) texts.push_back(nlohmann::json::parse(line).value("text", ""));
    return texts;
  }

  // Whether the texts appear in the log in this order (other lines may come between).
  ::testing::AssertionResult InOrder(const std::vector<std::string>& expected) const {
    std::vector<std::string> texts = LogTexts();
    size_t at = 0;
    for (const std::string& want : expected) {
      while (at < texts.size() && texts[at] != want) ++at;
      if (at == texts.size())
        return ::testing::AssertionFailure() << "\"" << want << "\" missing or out of order";
      ++at;
    }
    return ::testing::AssertionSuccess();
  }

  std::filesystem::path dir_;
};

TEST_F(ScriptedRuns, StayingOnTheMiddleRailBurstsTheWallAndFallsAtTheRailEnd) {
  std::string out = Play("start_only.txt", {"--scene", "1"});
  EXPECT_NE(out.find("level 1 lost"), std::string::npos) << out;
  EXPECT_TRUE(InOrder({"Trigger with Wall!", "Destroy Animation",
                       "<color=red>OnRailwayEnd Triggered!</color>", "OnLoseLevel trigerred"}));
  EXPECT_FALSE(InOrder({"OnWinLevel trigerred"}));
  // The burst costs the trolley its speed and scores nothing: no score signal in the frame of the wall.
  double wallAt = -1;
  std::vector<double> scoredAt;
  std::ifstream in(Log());
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json record = nlohmann::json::parse(line);
    if (record.value("text", "") == "Trigger with Wall!") wallAt = record.value("t", -1.0);
    if (record.value("text", "") == "OnAddingScore trigerred") scoredAt.push_back(record.value("t", -1.0));
  }
  ASSERT_GT(wallAt, 0);
  EXPECT_EQ(std::count(scoredAt.begin(), scoredAt.end(), wallAt), 0);
}

TEST_F(ScriptedRuns, SwipingToARailThatReachesTheFinishWinsAndIsReported) {
  // From the boot scene, so that the analytics bridge is there to report the level.
  std::string out = Play("swipe_to_finish.txt");
  EXPECT_NE(out.find("level 1 won"), std::string::npos) << out;
  EXPECT_TRUE(InOrder({"OnFinish Triggered!", "OnWinLevel trigerred"}));
  EXPECT_FALSE(InOrder({"OnLoseLevel trigerred"}));
  // The trolley coasts on to its rail's end behind the win panel: no loss, and no fall pulse (nor any other).
  const std::vector<std::string> texts = LogTexts();
  const auto won = std::find(texts.begin(), texts.end(), "OnWinLevel trigerred");
  const auto fell = std::find(won, texts.end(), "<color=red>OnRailwayEnd Triggered!</color>");
  ASSERT_NE(fell, texts.end()) << "the trolley did not reach its rail's end within the run";
  EXPECT_TRUE(
      std::none_of(fell, texts.end(), [](const std::string& t) { return t.rfind("Vibrate", 0) == 0; }));
  // And only once the win panel has come in and shown its stars.
  double wonAt = -1, fellAt = -1;
  std::ifstream in(Log());
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json record = nlohmann::json::parse(line);
    const std::string text = record.value("text", "");
    if (text == "OnWinLevel trigerred") wonAt = record.value("t", -1.0);
    if (text == "<color=red>OnRailwayEnd Triggered!</color>" && wonAt > 0) fellAt = record.value("t", -1.0);
  }
  EXPECT_GE(fellAt - wonAt, sr::LevelRules::kWinPanelSeconds);

  bool completed = false;
  std::string dump = Game({"--analytics-dump"});
  size_t from = 0;
  for (size_t to; (to = dump.find('\n', from)) != std::string::npos; from = to + 1) {
    nlohmann::json event = nlohmann::json::parse(dump.substr(from, to - from));
    if (event.value("event", "") == "level_complete") {
      completed = true;
      EXPECT_EQ(event.value("level", 0), 2);
      EXPECT_EQ(event.value("score", 0), 99);
    }
  }
  EXPECT_TRUE(completed) << dump;
}

TEST_F(ScriptedRuns, AGameClosedOnTheWinPanelOpensOnTheNextLevel) {
  // Where the pilot wins level 1, from a throwaway run of the same deterministic race.
  Game({"--headless", "--autoplay", "--seconds", "120", "--log", Log().string()});
  double wonAt = -1;
  std::ifstream in(Log());
  for (std::string line; std::getline(in, line) && wonAt < 0;) {
    nlohmann::json record = nlohmann::json::parse(line);
    if (record.value("text", "") == "OnWinLevel trigerred") wonAt = record.value("t", -1.0);
  }
  ASSERT_GT(wonAt, 0) << "the pilot did not win level 1";
  std::filesystem::remove_all(dir_ / "data");

  // The same race, ended on the win panel before the pilot can press NEXT LEVEL.
  std::string out = Game({"--headless", "--autoplay", "--seconds", std::to_string(wonAt + 0.3)});
  EXPECT_NE(out.find("scene 1 level 1 won"), std::string::npos) << out;
  out = Play("start_only.txt", {"--seconds", "3"});
  EXPECT_NE(out.find("scene 2 level 2 running"), std::string::npos) << out;
  bool startedLevel2 = false;
  std::string dump = Game({"--analytics-dump"});
  size_t from = 0;
  for (size_t to; (to = dump.find('\n', from)) != std::string::npos; from = to + 1) {
    nlohmann::json event = nlohmann::json::parse(dump.substr(from, to - from));
    startedLevel2 =
        startedLevel2 || (event.value("event", "") == "level_started" && event.value("level", 0) == 2);
  }
  EXPECT_TRUE(startedLevel2) << dump;
}

// A won level keeps the next one stored at once; playing the won level again (F5 in developer mode) still
// replays that level, in its own scene, and reports it, while the next level stays stored.
TEST_F(ScriptedRuns, ARestartAfterAWinReplaysTheLevelThatWasWon) {
  std::ofstream(dir_ / "restart.txt")
      << "0.5 press StartButton\n1.0 key A\n1.5 key F5\n2.5 press StartButton\n";
  const std::string out =
      Game({"--headless", "--dev", "--seconds", "3", "--script", (dir_ / "restart.txt").string()});
  EXPECT_NE(out.find("stickrail: scene 1 level 1 running after 3.00 s"), std::string::npos) << out;
  std::string events;
  const std::string dump = Game({"--analytics-dump"});
  size_t from = 0;
  for (size_t to; (to = dump.find('\n', from)) != std::string::npos; from = to + 1) {
    const nlohmann::json event = nlohmann::json::parse(dump.substr(from, to - from));
    events += event.value("event", "") + " " + std::to_string(event.value("level", 0)) + ",";
  }
  EXPECT_EQ(events, "level_started 1,level_complete 2,level_started 1,");
  const auto prefs = nlohmann::json::parse(std::ifstream(dir_ / "data" / "prefs.json"));
  EXPECT_EQ(prefs.value("currentLevel", 0), 2);
}

TEST_F(ScriptedRuns, APauseStopsTheRaceAndNothingDoneDuringItReachesTheRace) {
  std::string out = Play("pause_and_drag.txt");
  EXPECT_TRUE(
      InOrder({"OnStartGame trigerred", "Game paused", "Resume in 3", "Resume in 2", "Resume in 1",
               "Game resumed", "Game paused", "Resume in 3", "Resume in 2", "Resume in 1", "Game resumed"}));
  EXPECT_FALSE(InOrder({"Swipe in Direction: Left"}));
  // The race ran 14 s less the two pauses with their counts.
  const size_t at = out.find("level 1 running after ");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_NEAR(std::stod(out.substr(at + 22)), 5.5, 0.05) << out;
}

TEST_F(ScriptedRuns, SettingsSwitchedInOneRunAreThereInTheNext) {
  auto stored = [&] { return nlohmann::json::parse(std::ifstream(dir_ / "data" / "prefs.json")); };
  Play("settings_off.txt");
  EXPECT_TRUE(InOrder({"Setting soundOn off", "Setting vibrationOn off"}));
  EXPECT_EQ(stored().value("soundOn", -1), 0);
  EXPECT_EQ(stored().value("vibrationOn", -1), 0);

  // The second run finds the sound off, so the same press switches it back on.
  Play("settings_sound_on.txt");
  EXPECT_TRUE(InOrder({"Setting soundOn on"}));
  EXPECT_EQ(stored().value("soundOn", -1), 1);
  EXPECT_EQ(stored().value("vibrationOn", -1), 0);
  EXPECT_FALSE(stored().contains("musicOn"));
}

}  // namespace
