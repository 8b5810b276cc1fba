// The ghost of a level's best win: the file it is kept in, the see-through trolley that rides it in the next
// race without changing that race, the switch that turns it off and ghost files the game cannot use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/session/game_session.h"
#include "game/core/game_starter.h"
#include "game/core/player_manager.h"
#include "game/racer/stickman_events.h"
#include "game/records/ghost_rider.h"
#include "game/records/ghost_run.h"
#include "platform/appearance/appearance.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "support/game_process.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kScripts = std::string(STICKRAIL_SOURCE_DIR) + "/tests/scripts/";

class GhostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Data());
    // A slower win: the swipe goes the other way, onto the right rail with its two walls, while the first
    // win's ghost takes the left one.
    sr::test::WriteText(dir_ / "late.txt", "1.0 press StartButton\n3.0 swipe right\n");
  }
  void TearDown() override {
    GameStarter::ResetForNewRun();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path Data() const { return dir_ / "data"; }
  fs::path Ghost() const { return Data() / "ghost-level1.txt"; }

  sr::test::GameOutcome Play(const std::string& script, const fs::path& data, const std::string& log = "") {
    std::vector<std::string> args = {"--headless", "--scene", "1",          "--script",   script,
                                     "--seconds",  "40",      "--data-dir", data.string()};
    if (!log.empty()) args.insert(args.end(), {"--log", log});
    return sr::test::RunGame(args);
  }
  void WinOnce() {
    const auto first = Play(kScripts + "swipe_to_finish.txt", Data());
    ASSERT_NE(first.out.find("level 1 won"), std::string::npos) << first.Output();
    ASSERT_TRUE(fs::exists(Ghost()));
  }

  fs::path dir_ = sr::test::MakeTempDir("stickrail-ghost-");
};

TEST_F(GhostTest, TheFirstWinIsKeptAsAScriptThatReplaysItAndATrackOfItsRide) {
  WinOnce();
  const std::string text = sr::test::ReadText(Ghost());
  bool outdated = true;
  const sr::Result<GhostRun> run = GhostRun::Parse(text, outdated);
  ASSERT_TRUE(run) << run.Message();
  EXPECT_FALSE(outdated);
  EXPECT_EQ(text.rfind("# stickrail ghost\n# version 1\n# level 1 layout ", 0), 0u) << text.substr(0, 80);
  const double best = json::parse(sr::test::ReadText(Data() / "records.json"))["levels"]["1"]["bestTime"];
  EXPECT_NEAR(run.Value().time, best, 0.001);
  // A sample every tenth of a second from the start press to the finish.
  EXPECT_NEAR(run.Value().track.size(), best / 0.1 + 2, 2.0);
  EXPECT_EQ(run.Value().track.front().time, 0.0f);
  EXPECT_NEAR(run.Value().track.back().time, best, 0.001);
  // The script's own lines, at the times they took effect: a press clicks when its touch lifts, a frame
  // after the script's time; a swipe ends there too.
  ASSERT_GE(run.Value().inputs.size(), 3u);
  const auto at = [&](std::size_t i) { return std::stod(run.Value().inputs[i]); };
  EXPECT_EQ(run.Value().inputs[0].substr(5), " press StartButton");
  EXPECT_EQ(run.Value().inputs[1].substr(5), " swipe left");
  EXPECT_NEAR(at(0), 1.0 + 1.0 / 60, 1.0 / 60);
  EXPECT_NEAR(at(1), 3.0 + 1.0 / 60, 1.0 / 60);
  EXPECT_EQ(run.Value().inputs.back().substr(6), " quit");

  // The input replays the run.
  const auto replay = sr::test::RunGame(
      {"--headless", "--scene", "1", "--script", Ghost().string(), "--data-dir", (dir_ / "other").string()});
  EXPECT_NE(replay.out.find("scene 1 level 1 won"), std::string::npos) << replay.Output();

  // A slower win keeps the faster run.
  const auto slower = Play((dir_ / "late.txt").string(), Data());
  ASSERT_NE(slower.out.find("level 1 won"), std::string::npos) << slower.Output();
  EXPECT_EQ(sr::test::ReadText(Ghost()), text);
}

TEST_F(GhostTest, TheGhostRidesTheBestRunBesideThePlayerAndTouchesNothing) {
  WinOnce();
  const std::string text = sr::test::ReadText(Ghost());
  bool outdated = false;
  const GhostRun best = GhostRun::Parse(text, outdated).Value();

  GameStarter::ResetForNewRun();
  sr::CommandLine o;
  o.headless = o.quiet = true;
  o.scene = 1;
  o.script = (dir_ / "late.txt").string();
  o.dataDir = Data().string();
  sr::GameSession session(o);
  ASSERT_EQ(session.Start().Message(), "");
  ASSERT_EQ(session.Frame(1.0f / 60.0f).Message(), "");
  sr::Engine& engine = session.GetEngine();
  GhostRider* ghost = engine.FindFirst<GhostRider>();
  ASSERT_NE(ghost, nullptr);
  sr::Entity& rider = ghost->GetEntity();
  EXPECT_EQ(rider.GetComponent<sr::Appearance>()->mesh, sr::MeshKind::Racer);
  EXPECT_LT(rider.GetComponent<sr::Appearance>()->paint.a, 1.0f);
  EXPECT_EQ(rider.GetComponentInChildren<sr::Collider>(), nullptr);
  EXPECT_EQ(rider.GetComponentInChildren<StickmanEvents>(), nullptr);
  EXPECT_EQ(engine.FindAll<StickmanEvents>().size(), 4u);  // the player and three rivals

  // 3.5 s into the race the ghost is on the left rail and the player on the right one.
  for (int frame = 0; frame < 270; ++frame) ASSERT_EQ(session.Frame(1.0f / 60.0f).Message(), "");
  const double raceTime = engine.Time().time - (1.0 + 1.0 / 60.0);
  const glm::vec3 expected = best.PositionAt(raceTime);
  EXPECT_NEAR(rider.Position().x, expected.x, 0.05f);
  EXPECT_NEAR(rider.Position().z, expected.z, 1.0f);
  const glm::vec3 player = engine.FindFirst<PlayerManager>()->GetEntity().Position();
  EXPECT_LT(rider.Position().x, player.x - 2.0f);  // beside the player, on the rail to its left
  EXPECT_NEAR(rider.Position().z, player.z, 15.0f);
}

TEST_F(GhostTest, TheRaceIsTheSameWithTheGhostOnAndOff) {
  WinOnce();
  fs::copy(Data(), dir_ / "off", fs::copy_options::recursive);
  sr::test::WriteText(dir_ / "off" / "prefs.json", "{\"ghostsOn\": 0}");
  sr::test::WriteText(Data() / "prefs.json", "{\"ghostsOn\": 1}");
  const auto on = Play((dir_ / "late.txt").string(), Data(), (dir_ / "on.jsonl").string());
  const auto off = Play((dir_ / "late.txt").string(), dir_ / "off", (dir_ / "off.jsonl").string());
  EXPECT_EQ(on.out, off.out);
  EXPECT_NE(on.out.find("level 1 won"), std::string::npos) << on.Output();
  EXPECT_EQ(sr::test::ReadText(dir_ / "on.jsonl"), sr::test::ReadText(dir_ / "off.jsonl"));
  EXPECT_EQ(sr::test::ReadText(Data() / "records.json"), sr::test::ReadText(dir_ / "off" / "records.json"));

  // Off, no ghost rides.
  GameStarter::ResetForNewRun();
  sr::CommandLine o;
  o.headless = o.quiet = true;
  o.scene = 1;
  o.seconds = 1;
  o.dataDir = (dir_ / "off").string();
  sr::GameSession session(o);
  ASSERT_EQ(session.Start().Message(), "");
  ASSERT_EQ(session.Frame(1.0f / 60.0f).Message(), "");
  EXPECT_EQ(session.GetEngine().FindFirst<GhostRider>(), nullptr);
}

// A file that is not a ghost run is moved aside with a warning; a run of another version of the game or of
// the level is dropped with a line saying so. Either way the race is played, won and recorded as a new ghost.
TEST_F(GhostTest, AGhostFileTheGameCannotUseIsSetAsideOrDroppedAndTheRacePlaysOn) {
  WinOnce();
  const std::string good = sr::test::ReadText(Ghost());
  const std::string header = good.substr(0, good.find('\n', good.find("# level")) + 1);
  const std::string otherLayout =
      "# stickrail ghost\n# version 1\n# level 1 layout 0000000000000001 time 33.333\n" +
      good.substr(header.size());
  std::string otherLevel = good;
  otherLevel.replace(otherLevel.find("# level 1 "), 10, "# level 2 ");
  const struct {
    const char* name;
    std::string text;
    bool dropped;  // outdated: removed with an info line; otherwise moved aside with a warning
    const char* reason;
  } cases[] = {
      {"another version of the level", otherLayout, true, "was run on another version of the level; dropped"},
      {"another level's run", otherLevel, true, "is a run of another level; dropped"},
      {"a newer format", "# stickrail ghost\n# version 2\n", true,
       "is version 2 of the ghost format; dropped"},
      {"not a ghost", "1.0 press StartButton\n", false, "is not a ghost run"},
      {"cut short", header, false, "has no track"},
      {"empty", "", false, "is not a ghost run"},
      {"a sample not a number", header + "# track 0.0 nan 0 0\n# track 0.1 0 0 1\n", false, "out of range"},
      {"a sample far away", header + "# track 0.0 0 0 0\n# track 0.1 0 0 1e9\n", false, "out of range"},
      {"back in time", header + "# track 0.5 0 0 0\n# track 0.1 0 0 1\n", false, "goes back in time"},
      {"a sample with more", header + "# track 0.0 0 0 0 rm -rf\n", false, "is not a track sample"},
      {"no time", "# stickrail ghost\n# version 1\n# level 1 layout 00 time -3\n", false, "no level, layout"},
      {"past its size", header + std::string((4u << 20) + 1, '#'), false, "larger"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(Data()))
      if (entry.path().filename().string().find(".corrupt-") != std::string::npos) fs::remove(entry.path());
    sr::test::WriteText(Ghost(), c.text);
    const auto run = Play(kScripts + "swipe_to_finish.txt", Data());
    EXPECT_EQ(run.status, 0) << run.Output();
    EXPECT_NE(run.out.find("scene 1 level 1 won"), std::string::npos) << run.Output();
    EXPECT_NE(run.err.find("ghost: " + Ghost().string() + " "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    bool setAside = false;
    for (const auto& entry : fs::directory_iterator(Data()))
      if (entry.path().filename().string().rfind("ghost-level1.txt.corrupt-", 0) == 0) {
        setAside = true;
        EXPECT_EQ(sr::test::ReadText(entry.path()), c.text);
      }
    EXPECT_EQ(setAside, !c.dropped);
    // The win was no new best, so no ghost is written in its place; the records are all there.
    EXPECT_FALSE(fs::exists(Ghost()));
    EXPECT_EQ(json::parse(sr::test::ReadText(Data() / "records.json"))["levels"]["1"]["wins"].get<int>() >= 2,
              true);
  }
}

}  // namespace
