#include "game/hud/race_rewards.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/session/game_session.h"
#include "game/core/game_starter.h"
#include "game/core/observer.h"
#include "game/hud/race_result_panel.h"
#include "game/racer/stickman_events.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/text.h"
#include "support/scene_harness.h"
#include "support/temp_dir.h"

namespace {

// The hub, the score, the player's trolley with the rewards, three rivals' channels and touchable track
// things.
constexpr const char* kRewards = R"({"entities": [
  {"name": "Hub", "components": [{"type": "Observer"}, {"type": "GameStarter"}]},
  {"name": "Score", "components": [{"type": "Text", "text": "0"}, {"type": "ScoreManager", "scoreText": "Score"}]},
  {"name": "Trolley", "components": [{"type": "RaceRewards"}]},
  {"name": "Rival1", "components": [{"type": "StickmanEvents"}]},
  {"name": "Rival2", "components": [{"type": "StickmanEvents"}]},
  {"name": "Rival3", "components": [{"type": "StickmanEvents"}]},
  {"name": "NitroCan", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Nitro"}]},
  {"name": "Booster", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "SpeedBooster"}]},
  {"name": "BrickWall", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Wall"}]},
  {"name": "Finish", "components": [{"type": "BoxCollider", "isTrigger": true}]}
]})";

class RaceRewardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameStarter::ResetForNewRun();
    h.LoadScene(kRewards);
    h.Step();
    Observer::Instance()->OnStartGame.Raise();
    // Keeps the cheers in the order they came, so a test can compare the whole sequence, including
    // cheers that should not be there.
    Observer::Instance()->OnGetStimulationText.Subscribe([this](StimulType t) { cheers.push_back(t); }, this);
  }
  void TearDown() override { GameStarter::ResetForNewRun(); }
  // Reads the label and not a counter, so the whole way from the reward to the HUD is covered. The
  // text has to be a number, which is why the scene starts it at "0".
  int Score() { return std::stoi(h.Find("Score")->GetComponent<sr::Text>()->text); }
  // Takes 1 to 3, the rivals that kRewards defines.
  StickmanEvents& Rival(int i) {
    return *h.Find("Rival" + std::to_string(i))->GetComponent<StickmanEvents>();
  }
  // Stands in for the physics step by handing the thing's collider straight to the trolley's
  // handler.
  void Touch(const char* thing) {
    h.Find("Trolley")->GetComponent<RaceRewards>()->OnTriggerEnter(
        *h.Find(thing)->GetComponent<sr::BoxCollider>());
  }

  sr::test::SceneHarness h;
  std::vector<StimulType> cheers;
};

// 100 points a knock-down and 50 more for each one before it in a streak; a knock-down within 4 s of the one
// before carries the streak on.
TEST_F(RaceRewardsTest, KnockDownsScoreOncePerRivalAndAStreakCheersLouder) {
  Rival(1).OnHitFromBehind.Raise();
  EXPECT_EQ(Score(), 100);
  // Hitting the same rival again while it goes down is no second knock-down.
  Rival(1).OnHitFromSide.Raise();
  EXPECT_EQ(Score(), 100);
  h.Step(16, 0.25f);  // exactly 4 s: still a streak
  Rival(2).OnHitFromSide.Raise();
  EXPECT_EQ(Score(), 100 + 150);
  h.Step(16, 0.25f);
  h.Step(1, 1.0f / 64);  // a frame past 4 s: the streak has lapsed
  Rival(3).OnHitFromBehind.Raise();
  EXPECT_EQ(Score(), 100 + 150 + 100);
  EXPECT_EQ(cheers, (std::vector<StimulType>{StimulType::Good, StimulType::Perfect, StimulType::Good}));
}

TEST_F(RaceRewardsTest, ThreeKnockDownsInAStreakAreInsane) {
  for (int i = 1; i <= 3; ++i) {
    Rival(i).OnHitFromBehind.Raise();
    h.RunFor(0.5);
  }
  EXPECT_EQ(cheers, (std::vector<StimulType>{StimulType::Good, StimulType::Perfect, StimulType::Insane}));
  EXPECT_EQ(Score(), 100 + 150 + 200);
}

TEST_F(RaceRewardsTest, EachKindOfTrackThingHasItsPointsAndNothingCountsOutsideTheRace) {
  const struct {
    const char* thing;
    int points;
  } cases[] = {
      {"NitroCan", 30}, {"Booster", 20}, {"BrickWall", 0} /* a burst wall only costs speed */, {"Finish", 0}};
  for (const auto& c : cases) {
    const int before = Score();
    Touch(c.thing);
    EXPECT_EQ(Score() - before, c.points) << c.thing;
  }
  EXPECT_TRUE(cheers.empty());

  // The racers coast on after the result, a developer key's too: what they touch then changes nothing.
  Observer::Instance()->OnWinLevel.Raise();
  const int final = Score();
  Touch("NitroCan");
  Rival(1).OnHitFromBehind.Raise();
  EXPECT_EQ(Score(), final);
  EXPECT_TRUE(cheers.empty());
}

// On the title screen, before the start, the trolley already touches what stands at the start line.
TEST_F(RaceRewardsTest, NothingCountsBeforeTheStart) {
  GameStarter::ResetForNewRun();
  Touch("NitroCan");
  Rival(1).OnHitFromBehind.Raise();
  EXPECT_EQ(Score(), 0);
  EXPECT_TRUE(cheers.empty());
  // The same rival knocked down once the race is on is its first knock-down.
  Observer::Instance()->OnStartGame.Raise();
  Rival(1).OnHitFromBehind.Raise();
  EXPECT_EQ(Score(), 100);
}

// A level with no standing (no position system) still ends on a readable panel: no place, so no points for
// it, no cheer and no star.
TEST(RaceResultPanelWithoutStanding, SaysFinishedAndLightsNoStar) {
  GameStarter::ResetForNewRun();
  sr::test::SceneHarness h;
  h.LoadScene(R"({"entities": [
    {"name": "Hub", "components": [{"type": "Observer"}]},
    {"name": "Score", "components": [{"type": "Text", "text": "0"}, {"type": "ScoreManager", "scoreText": "Score"}]},
    {"name": "Panel", "components": [{"type": "RaceResultPanel", "placeText": "Panel/Place", "scoreText": "Panel/Total",
                                      "stars": ["Panel/Star1", "Panel/Star2"], "litStarColor": [1, 1, 0, 1],
                                      "unlitStarColor": [0.25, 0.25, 0.5, 1]}],
     "children": [{"name": "Place", "components": [{"type": "Text", "text": "?"}]},
                  {"name": "Total", "components": [{"type": "Text", "text": "?"}]},
                  {"name": "Star1", "components": [{"type": "Text", "color": [0, 1, 0, 1]}]},
                  {"name": "Star2", "components": [{"type": "Text", "color": [0, 1, 0, 1]}]}]}
  ]})");
  h.Step();
  std::vector<StimulType> cheers;
  Observer::Instance()->OnGetStimulationText.Subscribe([&](StimulType t) { cheers.push_back(t); }, &cheers);
  Observer::Instance()->OnAddingScore.Raise(70);
  Observer::Instance()->CallOnWinLevel();
  EXPECT_EQ(h.Find("Panel/Place")->GetComponent<sr::Text>()->text, "FINISHED");
  EXPECT_EQ(h.Find("Panel/Total")->GetComponent<sr::Text>()->text, "SCORE 70");
  for (const char* star : {"Panel/Star1", "Panel/Star2"})
    EXPECT_EQ(h.Find(star)->GetComponent<sr::Text>()->color, glm::vec4(0.25f, 0.25f, 0.5f, 1.0f)) << star;
  EXPECT_TRUE(cheers.empty());
  Observer::Instance()->OnGetStimulationText.Unsubscribe(&cheers);

  // With nothing keeping the score the race's score is nothing.
  h.LoadScene(R"({"entities": [
    {"name": "Hub", "components": [{"type": "Observer"}]},
    {"name": "Panel", "components": [{"type": "RaceResultPanel", "scoreText": "Panel/Total"}],
     "children": [{"name": "Total", "components": [{"type": "Text", "text": "?"}]}]}
  ]})",
              "unscored.json");
  h.Step();
  Observer::Instance()->CallOnWinLevel();
  EXPECT_EQ(h.Find("Panel/Total")->GetComponent<sr::Text>()->text, "SCORE 0");
}

// A real level raced by the autoplay pilot until it rams a rival.
TEST(RaceRewardsInARace, AKnockDownRaisesTheHudScoreAndPopsTheEncouragementText) {
  const std::filesystem::path dataDir = sr::test::MakeTempDir("stickrail-rewards-");
  bool knocked = false;
  // The first levels in which the pilot rams someone; the layouts decide which.
  for (int level = 1; level <= 3 && !knocked; ++level) {
    GameStarter::ResetForNewRun();
    std::filesystem::remove_all(dataDir);
    sr::CommandLine o;
    o.headless = true;
    o.quiet = true;
    o.autoplay = true;
    o.scene = level;
    o.seconds = 90.0;
    o.dataDir = dataDir.string();
    sr::GameSession session(o);
    ASSERT_EQ(session.Start().Message(), "");
    auto log = std::make_shared<sr::CaptureSink>();
    session.GetEngine().GetLog().AddSink(log);
    auto hudScore = [&] {
      sr::Scene* scene = session.GetEngine().ActiveScene();
      sr::Entity* score = scene ? scene->Find("Canvas/GamePlay/Score") : nullptr;
      return score ? std::stoi(score->GetComponent<sr::Text>()->text) : -1;
    };
    while (!session.Done() && session.Result() == "running") {
      const int before = hudScore();
      const size_t seen = log->records.size();
      ASSERT_EQ(session.Frame(1.0f / 60.0f).Message(), "");
      const int hit = std::max(log->IndexOf("OnHitFromBehind Triggered!", static_cast<int>(seen)),
                               log->IndexOf("OnHitFromSide Triggered!", static_cast<int>(seen)));
      if (hit < 0) continue;
      knocked = true;
      EXPECT_GE(hudScore(), before + 100) << "level " << level;
      EXPECT_GT(log->IndexOf("OnAddingScore trigerred", hit), hit);
      EXPECT_GT(log->IndexOf("OnGetStimulationText triggered", hit), hit);
      sr::Entity* cheer = session.GetEngine().ActiveScene()->Find("Canvas/StimulText");
      ASSERT_NE(cheer, nullptr);
      EXPECT_EQ(cheer->GetComponent<sr::Text>()->text, "Good");
      break;
    }
    session.GetEngine().GetLog().RemoveSink(log.get());
  }
  GameStarter::ResetForNewRun();
  std::filesystem::remove_all(dataDir);
  EXPECT_TRUE(knocked) << "the pilot rammed no rival in the first levels";
}

}  // namespace
