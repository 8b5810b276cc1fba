/*
 * Runs the race HUD in a small scene written as JSON and checks what it shows: place and suffix,
 * progress bar, score and end-panel caption. A test picks the racers and where they stand, raises
 * the hub's signals by hand in place of a real race, and steps the harness so that projectors and
 * HUD catch up before it reads the labels. GameStarter's run state is reset between scenes, so
 * each one begins with the race not started.
 */
#include <gtest/gtest.h>

#include "game/core/game_starter.h"
#include "game/core/observer.h"
#include "game/hud/score_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/scene_harness.h"

using sr::test::SceneHarness;

namespace {

// The racer stands at x 0, off the main rail at x -4. Only the exact name "Player" gets a
// PlayerManager; "player" becomes an ordinary racer.
std::string Racer(const std::string& name, float z) {
  return R"({"name": ")" + name + R"(", "position": [0, 0, )" + std::to_string(z) +
         R"(], "components": [{"type": "SplineProjector"})" +
         (name == "Player" ? R"(, {"type": "PlayerManager"})" : "") + "]}";
}

// The hub, the rail set (the long rail on the left is the main rail), the HUD, and racers at given z.
std::string Hud(const std::vector<std::pair<std::string, float>>& racers) {
  // Left is 100 long against 80 and 90, so it is the main rail, and a racer's z divided by 100 is
  // its share of the way.
  std::string s = R"({"entities": [
    {"name": "Hub", "components": [{"type": "Observer"}, {"type": "GameStarter"}]},
    {"name": "Left", "components": [{"type": "RailSpline", "points": [[-4, 0, 0], [-4, 0, 100]]}]},
    {"name": "Middle", "components": [{"type": "RailSpline", "points": [[0, 0, 0], [0, 0, 80]]}]},
    {"name": "Right", "components": [{"type": "RailSpline", "points": [[4, 0, 0], [4, 0, 90]]}]},
    {"name": "Rails", "components": [{"type": "RailwaysManager", "allRailways": ["Left", "Middle", "Right"]},
                                     {"type": "MainProjector"}]},
    {"name": "Number", "components": [{"type": "Text", "text": "-"}]},
    {"name": "Letter", "components": [{"type": "Text", "text": "-"}]},
    {"name": "Score", "components": [{"type": "Text", "text": "0"}]},
    {"name": "Caption", "components": [{"type": "Text"}, {"type": "EndPanelLevelText", "levelText": "Caption"}]},
    {"name": "HiddenCaption", "active": false,
     "components": [{"type": "Text", "text": "old"}, {"type": "EndPanelLevelText", "levelText": "HiddenCaption"}]},
    {"name": "Bar", "components": [{"type": "Image", "fillAmount": 0}]},
    {"name": "Hud", "components": [
      {"type": "PositionSystem"},
      {"type": "PlayerUI", "playerPositionNumberText": "Number", "playerPositionNumberLetter": "Letter"},
      {"type": "ProgressBarManager", "bar": "Bar"},
      {"type": "ScoreManager", "scoreText": "Score"}]})";
  // The text above leaves the entity array open, so each racer brings its own leading comma and
  // the return closes the array. Racers keep the order they were given in, which the tie test
  // depends on.
  for (const auto& [name, z] : racers) s += ",\n" + Racer(name, z);
  return s + "]}";
}

class HudTest : public ::testing::Test {
 protected:
  void SetUp() override { GameStarter::ResetForNewRun(); }
  void TearDown() override { GameStarter::ResetForNewRun(); }
  std::string TextOf(const char* path) { return h.Find(path)->GetComponent<sr::Text>()->text; }
  float Fill() { return h.Find("Bar")->GetComponent<sr::Image>()->FillAmount(); }
  // Serves the tests that need one scene; those that loop over cases build a harness for each
  // case.
  SceneHarness h;
};

}  // namespace

// The projectors re-project in their own update, so what the HUD reads may be a frame old: step two frames.
TEST_F(HudTest, PlaceAndSuffixForEveryPlaceFromFirstToTenth) {
  const char* suffixes[] = {"st", "nd", "rd", "th", "th", "th", "th", "th", "th", "th"};
  for (int place = 1; place <= 10; ++place) {
    SceneHarness fresh;
    std::vector<std::pair<std::string, float>> racers;
    // For place 3 the player stands at 95 - 20 = 75, with the rivals at 80 and 90 ahead and seven
    // behind. For place 10 he is at 5, behind all nine.
    for (int i = 1; i <= 9; ++i) racers.emplace_back("Rival" + std::to_string(i), 10.0f * i);
    // Rivals stand at 10..90; the player just ahead of (10 - place) of them.
    racers.emplace_back("Player", 95.0f - 10.0f * (place - 1));
    fresh.LoadScene(Hud(racers));
    fresh.Step();
    // The place is written only while the race runs; without this signal both texts would stay at
    // "-".
    Observer::Instance()->OnStartGame.Raise();
    fresh.Step();
    EXPECT_EQ(fresh.Find("Number")->GetComponent<sr::Text>()->text, std::to_string(place));
    EXPECT_EQ(fresh.Find("Letter")->GetComponent<sr::Text>()->text, suffixes[place - 1]);
    GameStarter::ResetForNewRun();
  }
}

TEST_F(HudTest, ATieGoesToTheRacerFoundFirstAndTheTestIsByName) {
  struct Case {
    std::vector<std::pair<std::string, float>> racers;
    const char* place;
  };
  // The first two cases differ only in the order of the racers, and whoever comes first in the
  // scene gets the better place. In the third, 60 and 70 are both ahead of 50, which makes the
  // player third.
  const Case cases[] = {
      {{{"Player", 50}, {"Rival", 50}}, "1"},
      {{{"Rival", 50}, {"Player", 50}}, "2"},
      {{{"Rival", 60}, {"Player", 50}, {"player", 70}},
       "3"},  // by exact name: "player" is just another racer
  };
  for (const Case& c : cases) {
    SceneHarness fresh;
    fresh.LoadScene(Hud(c.racers));
    fresh.Step();
    Observer::Instance()->OnStartGame.Raise();
    fresh.Step();
    EXPECT_EQ(fresh.Find("Number")->GetComponent<sr::Text>()->text, c.place);
    GameStarter::ResetForNewRun();
  }
}

TEST_F(HudTest, PlaceTextsChangeOnlyWhileTheRaceRuns) {
  h.LoadScene(Hud({{"Rival", 50}, {"Player", 10}}));
  // Frames before the start must leave the placeholder alone.
  h.Step(3);
  EXPECT_EQ(TextOf("Number"), "-");
  Observer::Instance()->OnStartGame.Raise();
  h.Step();
  EXPECT_EQ(TextOf("Number"), "2");
  h.Find("Player")->SetPosition({0, 0, 60});
  h.Step(2);
  EXPECT_EQ(TextOf("Number"), "1");
  // The player then drops back behind the rival at 50, which would be place 2, but the text has to
  // keep the 1 from before the loss.
  Observer::Instance()->CallOnLoseLevel();
  h.Find("Player")->SetPosition({0, 0, 10});
  h.Step(2);
  EXPECT_EQ(TextOf("Number"), "1");
  // A deactivated rival keeps its last place.
  Observer::Instance()->OnStartGame.Raise();
  // The player is at 10 and the rival, though inactive, still counts at 50, so the place is 2. If
  // it were dropped, the player would be alone and first.
  h.Find("Rival")->SetActive(false);
  h.Step(2);
  EXPECT_EQ(TextOf("Number"), "2");
}

TEST_F(HudTest, ProgressBarIsTheProjectedPercentOnTheMainRailAtAllTimes) {
  h.LoadScene(Hud({{"Player", 0}}));
  h.Step();
  EXPECT_FLOAT_EQ(Fill(), 0.0f);
  sr::Entity* player = h.Find("Player");
  // Sideways position does not matter: x 0 and x 4 at z 50 both give 0.5. Measured on the Middle
  // rail, 80 long, it would be 0.625.
  const std::pair<glm::vec3, float> cases[] = {
      {{0, 0, 50}, 0.5f}, {{4, 0, 50}, 0.5f}, {{-4, 0, 100}, 1.0f}, {{0, 0, 25}, 0.25f}};
  for (auto [position, fill] : cases) {
    player->SetPosition(position);
    h.Step(2);
    EXPECT_NEAR(Fill(), fill, 1e-3f);
  }
  // Unlike the place, the bar moves before the start, during the race and after the win.
  Observer::Instance()->OnStartGame.Raise();
  player->SetPosition({0, 0, 60});
  h.Step(2);
  EXPECT_NEAR(Fill(), 0.6f, 1e-3f);
  Observer::Instance()->CallOnWinLevel();
  player->SetPosition({0, 0, 70});
  h.Step(2);
  EXPECT_NEAR(Fill(), 0.7f, 1e-3f);
}

TEST_F(HudTest, ScoreAddsUpAndStopsListeningWhenDestroyed) {
  h.LoadScene(Hud({{"Player", 0}}));
  h.Step();
  Observer* hub = Observer::Instance();
  // The total may go below zero: 5, then 5 + 7 = 12, then 12 - 20 = -8. The text is read with no
  // step in between, so it has to change within the signal itself.
  const std::pair<int, const char*> cases[] = {{5, "5"}, {7, "12"}, {-20, "-8"}};
  for (auto [points, shown] : cases) {
    hub->OnAddingScore.Raise(points);
    EXPECT_EQ(TextOf("Score"), shown);
  }
  // Exactly one subscriber has to go with the component; a handler left behind would be called on
  // a destroyed object.
  size_t subscribers = hub->OnAddingScore.Count();
  h.engine().Destroy(h.Find("Hud")->GetComponent<ScoreManager>());
  h.Step();
  EXPECT_EQ(hub->OnAddingScore.Count(), subscribers - 1);
}

TEST_F(HudTest, CaptionIsWrittenOnlyIfEnabledWhenTheLevelLoads) {
  h.LoadScene(Hud({{"Player", 0}}));
  Observer::Instance()->OnLevelManagerLoaded.Raise(1);
  EXPECT_EQ(TextOf("Caption"), "level 1");
  // The signal was raised while this entity was off and is not repeated on switching it on, so the
  // old text stays.
  h.Find("HiddenCaption")->SetActive(true);
  EXPECT_EQ(TextOf("HiddenCaption"), "old");
}
