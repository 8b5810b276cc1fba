// The level map: what its tiles show after a win, a level played again from it, and where NEXT LEVEL goes
// from a level played out of turn.
#include "game/records/level_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/session/game_session.h"
#include "game/core/game_starter.h"
#include "game/core/stored_level.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/game_process.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(ChosenLevel, NextLevelGoesOnTowardsTheLevelReachedAndNeverPastIt) {
  const struct {
    int stored;
    bool finished;
    int played;
    int next;
  } cases[] = {
      {5, false, 1, 2},     // below the level reached: the one after
      {5, false, 4, 5},     // the one after is the level reached
      {5, false, 5, 5},     // never past it
      {20, false, 19, 20},  //
      {3, true, 7, 8},      // every level open once the game is finished
      {3, true, 20, 1},     // and they cycle
      {1, false, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored) + " played " + std::to_string(c.played));
    const fs::path dir = sr::test::MakeTempDir("stickrail-chosen-");
    sr::PrefsStore prefs(dir / "prefs.json", nullptr);
    ASSERT_TRUE(prefs.SetInt("currentLevel", c.stored));
    if (c.finished) {
      ASSERT_TRUE(prefs.SetInt("Finished", 1));
    }
    EXPECT_EQ(NextLevelOutOfTurn(&prefs, c.played, 20), c.next);
    EXPECT_EQ(ReachedLevel(&prefs, 20), c.finished ? 20 : c.stored);
    EXPECT_EQ(prefs.GetInt("currentLevel"), c.stored);
    fs::remove_all(dir);
  }
  EXPECT_EQ(ReachedLevel(nullptr, 20), 1);
}

class LevelMapTest : public ::testing::Test {
 protected:
  void TearDown() override {
    GameStarter::ResetForNewRun();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Runs the game from its boot scene with these script lines.
  sr::test::GameOutcome Play(const std::string& lines, const std::string& name) {
    sr::test::WriteText(dir_ / name, lines);
    return sr::test::RunGame(
        {"--headless", "--script", (dir_ / name).string(), "--data-dir", Data().string()});
  }
  fs::path Data() const { return dir_ / "data"; }

  fs::path dir_ = sr::test::MakeTempDir("stickrail-map-");
};

TEST_F(LevelMapTest, AWonLevelShowsItsStarsTheNextIsOpenAndPlayingItAgainKeepsTheLevelReached) {
  const auto first = Play("1.0 press StartButton\n3.0 swipe left\n40 quit\n", "win.txt");
  ASSERT_NE(first.out.find("scene 1 level 1 won"), std::string::npos) << first.Output();
  const json records = json::parse(sr::test::ReadText(Data() / "records.json"));
  const double best = records["levels"]["1"]["bestTime"];
  EXPECT_EQ(records["levels"]["1"]["stars"], 3);

  {
    GameStarter::ResetForNewRun();
    sr::CommandLine o;
    o.headless = o.quiet = true;
    o.seconds = 5;
    o.dataDir = Data().string();
    sr::GameSession session(o);
    ASSERT_EQ(session.Start().Message(), "");
    for (int frame = 0; frame < 20; ++frame) ASSERT_EQ(session.Frame(1.0f / 60.0f).Message(), "");
    LevelMap* map = session.GetEngine().FindFirst<LevelMap>();
    ASSERT_NE(map, nullptr);
    map->Open();
    sr::Entity* grid = map->grid.Get();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->Children().size(), 20u);
    const auto text = [&](const std::string& tile, const std::string& part) {
      sr::Entity* e = grid->FindChild(tile + "/" + part);
      return e ? e->GetComponent<sr::Text>()->text : "<none>";
    };
    const auto open = [&](const std::string& tile) {
      return grid->FindChild(tile)->GetComponent<sr::Button>()->interactable;
    };
    char bestText[32];
    std::snprintf(bestText, sizeof bestText, "%.2f s", best);
    EXPECT_EQ(text("Level1", "Number"), "1");
    EXPECT_EQ(text("Level1", "Stars"), "\u2605\u2605\u2605");
    EXPECT_EQ(text("Level1", "Detail"), bestText);
    EXPECT_TRUE(open("Level1"));
    EXPECT_EQ(text("Level2", "Stars"), "\u2606\u2606\u2606");
    EXPECT_EQ(text("Level2", "Detail"), "");
    EXPECT_TRUE(open("Level2"));
    EXPECT_EQ(text("Level3", "Detail"), "LOCKED");
    EXPECT_FALSE(open("Level3"));
    EXPECT_TRUE(grid->FindChild("Level3")->GetComponent<sr::Button>()->listeners.empty());
    EXPECT_EQ(text("Level20", "Detail"), "LOCKED");
    // In rows of four, from the top left, none over another.
    const auto rect = [&](const std::string& tile) {
      return grid->FindChild(tile)->GetComponent<sr::RectTransform>()->ScreenRect();
    };
    EXPECT_FLOAT_EQ(rect("Level2").Center().y, rect("Level1").Center().y);
    EXPECT_GE(rect("Level2").Center().x - rect("Level1").Center().x, rect("Level1").Size().x);
    EXPECT_FLOAT_EQ(rect("Level5").Center().x, rect("Level1").Center().x);
    EXPECT_GE(rect("Level1").Center().y - rect("Level5").Center().y, rect("Level1").Size().y);
    EXPECT_FLOAT_EQ(rect("Level8").Center().y, rect("Level5").Center().y);
    EXPECT_GT(rect("Level20").min.y, 0.0f);

    // The map covers the title screen: a tap where the shop's button is lands on the map alone.
    sr::Engine& engine = session.GetEngine();
    const glm::vec2 shop = engine.ActiveScene()
                               ->Find("Canvas/MainMenu/TitleScreens/ShopButton")
                               ->GetComponent<sr::RectTransform>()
                               ->ScreenRect()
                               .Center();
    engine.GetInput().QueueTouch({0, shop, sr::TouchPhase::Began});
    ASSERT_EQ(session.Frame(1.0f / 60.0f).Message(), "");
    engine.GetInput().QueueTouch({0, shop, sr::TouchPhase::Ended});
    ASSERT_EQ(session.Frame(1.0f / 60.0f).Message(), "");
    EXPECT_FALSE(engine.ActiveScene()->Find("Canvas/MainMenu/TitleScreens/ShopScreen")->ActiveSelf());
    EXPECT_TRUE(map->screen.Get()->ActiveSelf());
    EXPECT_FALSE(GameStarter::IsGameStarted());
  }

  // From the title of level 2: the map, level 1, a win, NEXT LEVEL. The taps land on the map alone: the
  // title's tap-anywhere start is under it.
  const auto again = Play(
      "0.5 press MapButton\n1.0 press Level3\n1.5 press Level1\n2.5 press StartButton\n4.5 swipe left\n"
      "42 press NextLevelButton\n43 quit\n",
      "again.txt");
  EXPECT_EQ(again.status, 0) << again.Output();
  EXPECT_NE(again.out.find("scene 2 level 2 running"), std::string::npos) << again.Output();
  EXPECT_NE(again.err.find("Level 1 won; level 2 is next"), std::string::npos) << again.err;
  EXPECT_EQ(json::parse(sr::test::ReadText(Data() / "prefs.json"))["currentLevel"], 2);
  EXPECT_EQ(json::parse(sr::test::ReadText(Data() / "records.json"))["levels"]["1"]["wins"], 2);

  std::vector<std::pair<std::string, int>> events;
  const auto dump = sr::test::RunGame({"--analytics-dump", "--data-dir", Data().string()});
  std::istringstream lines(dump.out);
  for (std::string line; std::getline(lines, line);) {
    const json event = json::parse(line);
    events.emplace_back(event.value("event", ""), event.value("level", 0));
  }
  const std::vector<std::pair<std::string, int>> expected = {
      {"level_started", 1}, {"level_complete", 2}, {"level_started", 1}, {"level_complete", 2}};
  EXPECT_EQ(events, expected);
}

TEST_F(LevelMapTest, NextLevelFromALevelPlayedOutOfTurnPlaysTheNextOneAsItself) {
  fs::create_directories(Data());
  sr::test::WriteText(Data() / "prefs.json", "{\"currentLevel\": 4}");
  // Level 2 from the map, won (the developer's key), then NEXT LEVEL: level 3, still below the level reached;
  // won again and NEXT LEVEL: level 4, the level reached, played in turn.
  sr::test::WriteText(
      dir_ / "out_of_turn.txt",
      "0.5 press MapButton\n1.0 press Level2\n2.0 press StartButton\n3.0 key A\n"
      "6.0 press NextLevelButton\n7.0 press StartButton\n8.0 key A\n11 press NextLevelButton\n"
      "12 quit\n");
  const auto run = sr::test::RunGame({"--headless", "--dev", "--script", (dir_ / "out_of_turn.txt").string(),
                                      "--data-dir", Data().string()});
  EXPECT_EQ(run.status, 0) << run.Output();
  EXPECT_NE(run.err.find("Level 2 won; level 3 is next"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Level 3 won; level 4 is next"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("scene 4 level 4 running"), std::string::npos) << run.out;
  EXPECT_EQ(json::parse(sr::test::ReadText(Data() / "prefs.json"))["currentLevel"], 4);
}

}  // namespace
