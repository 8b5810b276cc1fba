#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/session/game_session.h"
#include "game/core/game_starter.h"
#include "game/core/level_manager.h"
#include "game/core/observer.h"
#include "game/hud/race_result_panel.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/entity.h"
#include "platform/splines/rail_spline.h"
#include "platform/ui/text.h"
#include "support/temp_dir.h"

// What a win shows and keeps: the win panel's place, score and stars, the level stored at once whatever the
// player does after it, and the one celebration of the first time through every level.
namespace {

class WinAndProgressTest : public ::testing::Test {
 protected:
  void SetUp() override { GameStarter::ResetForNewRun(); }
  void TearDown() override {
    GameStarter::ResetForNewRun();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  void Store(const std::string& json) { std::ofstream(dataDir_ / "prefs.json") << json; }
  sr::PrefsStore Stored() { return sr::PrefsStore(dataDir_ / "prefs.json", nullptr); }

  // A headless session from `scene` (0 boots as the game does), a few frames in.
  std::unique_ptr<sr::GameSession> Open(int scene) {
    GameStarter::ResetForNewRun();
    sr::CommandLine o;
    o.headless = true;
    o.quiet = true;
    o.scene = scene;
    o.seconds = 30.0;
    o.dataDir = dataDir_.string();
    auto session = std::make_unique<sr::GameSession>(o);
    EXPECT_EQ(session->Start().Message(), "");
    for (int i = 0; i < 30; ++i) EXPECT_EQ(session->Frame(1.0f / 60.0f).Message(), "");
    return session;
  }
  static sr::Entity* Find(sr::GameSession& s, const std::string& path) {
    return s.GetEngine().ActiveScene()->Find(path);
  }
  static bool Shown(sr::GameSession& s, const std::string& path) {
    sr::Entity* e = Find(s, path);
    return e && e->ActiveInHierarchy();
  }

  std::filesystem::path dataDir_ = sr::test::MakeTempDir("stickrail-progress-");
};

TEST_F(WinAndProgressTest, AWinIsKeptAtOnceAndTheNextStartOpensTheNextLevel) {
  {
    auto session = Open(1);
    auto log = std::make_shared<sr::CaptureSink>();
    sr::Log::Current()->AddSink(log);
    Observer::Instance()->CallOnWinLevel();
    // A second win signal (the developer key) keeps the same level, not the one after.
    Observer::Instance()->OnWinLevel.Raise();
    sr::Log::Current()->RemoveSink(log.get());
    EXPECT_EQ(Stored().GetInt("currentLevel"), 2);
    EXPECT_FALSE(Stored().HasKey("Finished"));
    EXPECT_EQ(log->Count("Level 1 won; level 2 is next"), 2);
    EXPECT_FALSE(log->Contains("Every level won!"));
    // The level being played stays level 1 until NEXT LEVEL: the analytics report its completion as 2.
    EXPECT_EQ(LevelManager::Instance()->CurrentLevel(), 1);
  }
  // Closed on the win panel and started again: the boot opens level 2 with its title.
  auto session = Open(0);
  EXPECT_NE(session->EndLine().find("scene 2 level 2 "), std::string::npos) << session->EndLine();
  EXPECT_EQ(Find(*session, "Canvas/MainMenu/Subtitle")->GetComponent<sr::Text>()->text, "LEVEL 2");
}

// A game killed between a line of its log and the next must not hold a level the log never named: the
// crash tests explain what a killed run stored from its log alone.
TEST_F(WinAndProgressTest, EveryLevelStoredIsNamedInTheLogBeforeItIsWritten) {
  struct Watch : sr::LogSink {
    std::filesystem::path prefs;
    std::vector<std::pair<std::string, int>> seen;  // a line that names a stored level, and the file then
    void Write(const sr::LogRecord& record) override {
      if (record.text.find(" won; level ") == std::string::npos &&
          record.text.find("Setted active level prefs") == std::string::npos)
        return;
      seen.emplace_back(record.text, sr::PrefsStore(prefs, nullptr).GetInt("currentLevel", 1));
    }
  };
  auto session = Open(1);
  auto watch = std::make_shared<Watch>();
  watch->prefs = dataDir_ / "prefs.json";
  sr::Log::Current()->AddSink(watch);
  Observer::Instance()->CallOnWinLevel();         // keeps level 2 at once
  Observer::Instance()->OnLoadNextLevel.Raise();  // NEXT LEVEL stores it again
  sr::Log::Current()->RemoveSink(watch.get());
  // What the file held as each line was written: the win's line before its level 2; NEXT LEVEL's line
  // with the 2 the win's line named.
  ASSERT_EQ(watch->seen.size(), 2u);
  EXPECT_EQ(watch->seen[0].second, 1) << "already stored when logged: " << watch->seen[0].first;
  EXPECT_EQ(watch->seen[1].second, 2) << watch->seen[1].first;
  EXPECT_EQ(Stored().GetInt("currentLevel"), 2);
}

TEST_F(WinAndProgressTest, TheFirstWinOfTheLastLevelCelebratesOnceAndTheLevelsStartAgain) {
  auto levels = Open(1);
  const int last = LevelManager::Instance()->LevelCount();
  levels.reset();

  const struct {
    const char* name;
    int level;
    bool finishedBefore;
    int next;
    bool celebrates;
  } cases[] = {
      {"the level before the last", last - 1, false, last, false},
      {"the last, the first time", last, false, 1, true},
      {"the last, the second time round", last, true, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Store("{\"currentLevel\": " + std::to_string(c.level) + (c.finishedBefore ? ", \"Finished\": 1}" : "}"));
    auto session = Open(c.level);
    EXPECT_FALSE(Shown(*session, "Canvas/WinPanel/AllLevelsBanner"));
    auto log = std::make_shared<sr::CaptureSink>();
    sr::Log::Current()->AddSink(log);
    int insane = 0;
    Observer::Instance()->OnGetStimulationText.Subscribe(
        [&](StimulType t) { insane += t == StimulType::Insane; }, &insane);
    Observer::Instance()->CallOnWinLevel();
    Observer::Instance()->OnGetStimulationText.Unsubscribe(&insane);
    sr::Log::Current()->RemoveSink(log.get());
    EXPECT_EQ(Shown(*session, "Canvas/WinPanel/AllLevelsBanner"), c.celebrates);
    EXPECT_EQ(log->Contains("Every level won!"), c.celebrates);
    EXPECT_EQ(insane, c.celebrates ? 1 : 0) << "standing still at the start, no place of its own cheers";
    EXPECT_EQ(Stored().GetInt("currentLevel"), c.next);
    EXPECT_EQ(Stored().HasKey("Finished"), c.level == last || c.finishedBefore);
  }
}

// Points for the place: 500, 300, 150, then 50 for any later place; three stars for the first, one fewer for
// each place after it; an "Insane" cheer for the first only.
TEST_F(WinAndProgressTest, TheWinPanelShowsThePlaceItsPointsTheScoreAndStars) {
  const struct {
    float playerZ;  // the rivals of level 1 wait at 3, 10 and 14 along the track
    const char* place;
    int points, stars;
    bool cheered;
  } cases[] = {
      {20.0f, "1st PLACE", 500, 3, true},
      {12.0f, "2nd PLACE", 300, 2, false},
      {5.0f, "3rd PLACE", 150, 1, false},
      {1.0f, "4th PLACE", 50, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.place);
    auto session = Open(1);
    // The player's trolley rides its rail: it is put there at that distance.
    auto* ride = Find(*session, "Player")->GetComponent<sr::SplineFollower>();
    ride->SetPercent(ride->Spline()->Project({0.0f, 0.0f, c.playerZ}));
    ASSERT_EQ(session->Frame(1.0f / 60.0f).Message(), "");  // the racers' standing follows
    std::vector<StimulType> cheers;
    Observer::Instance()->OnGetStimulationText.Subscribe([&](StimulType t) { cheers.push_back(t); }, this);
    Observer::Instance()->OnAddingScore.Raise(40);
    Observer::Instance()->CallOnWinLevel();
    EXPECT_EQ(Find(*session, "Canvas/WinPanel/PlaceText")->GetComponent<sr::Text>()->text, c.place);
    EXPECT_EQ(Find(*session, "Canvas/WinPanel/ScoreText")->GetComponent<sr::Text>()->text,
              "SCORE " + std::to_string(40 + c.points));
    EXPECT_EQ(Find(*session, "Canvas/GamePlay/Score")->GetComponent<sr::Text>()->text,
              std::to_string(40 + c.points));
    for (int star = 1; star <= 3; ++star) {
      const glm::vec4 colour =
          Find(*session, "Canvas/WinPanel/Star" + std::to_string(star))->GetComponent<sr::Text>()->color;
      EXPECT_EQ(colour.r > 0.9f, star <= c.stars) << "star " << star;
    }
    EXPECT_EQ(cheers, c.cheered ? std::vector<StimulType>{StimulType::Insane} : std::vector<StimulType>{});
    Observer::Instance()->OnGetStimulationText.Unsubscribe(this);
  }
}

// The rule behind the panel, past the places a level has: every place from the 4th on is worth the last
// points and no star; no place (no standing at all) none of either.
TEST(RaceResultPanel, PointsAndStarsByPlace) {
  const struct {
    int place, points, stars;
  } cases[] = {{1, 500, 3}, {2, 300, 2}, {3, 150, 1}, {4, 50, 0}, {5, 50, 0}, {9, 50, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(RaceResultPanel::PointsForPlace(c.place), c.points) << c.place;
    EXPECT_EQ(RaceResultPanel::StarsForPlace(c.place), c.stars) << c.place;
  }
  EXPECT_EQ(RaceResultPanel::StarsForPlace(0), 0);
}

// The headline fits the place: a first place keeps the panel's cheer and the confetti; any other place still
// completes the level but says where the player came in, with calmer colours. Level 3's four rivals stand at
// z 3, 10, 14 and 28 before the start; the player is put between them.
TEST_F(WinAndProgressTest, TheHeadlineAndTheConfettiFitThePlace) {
  const struct {
    float z;
    const char* headline;
    bool cheered;
  } places[] = {{40, "LEVEL COMPLETE!", true},
                {20, "FINISHED 2ND", false},
                {12, "FINISHED 3RD", false},
                {6, "FINISHED 4TH", false},
                {1, "FINISHED 5TH", false}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.headline);
    auto session = Open(3);
    sr::Entity* player = Find(*session, "Player");
    player->SetPosition({0, player->Position().y, place.z});
    for (int i = 0; i < 2; ++i) ASSERT_EQ(session->Frame(1.0f / 60.0f).Message(), "");
    Observer::Instance()->CallOnWinLevel();
    const sr::Text& title = *Find(*session, "Canvas/WinPanel/Title")->GetComponent<sr::Text>();
    EXPECT_EQ(title.text, place.headline);
    // Gold for the cheer, a pale blue-white otherwise.
    EXPECT_EQ(title.color.b < 0.5f, place.cheered);
    ASSERT_EQ(session->Frame(1.0f / 60.0f).Message(), "");
    EXPECT_EQ(Shown(*session, "Camera/Effects/Confetti"), place.cheered);
    EXPECT_EQ(Shown(*session, "Camera/Effects/CalmConfetti"), !place.cheered);
  }
}

}  // namespace
