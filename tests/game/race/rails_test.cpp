/*
 * Checks how a swipe takes the player from one of three parallel rails to the next. The rail
 * manager works out the target rail and picks the longest as the main one. The player's switcher
 * accepts or refuses the swipe, changes its rail index at once, slides the player sideways and
 * shortly after hands the follower to the new rail. The tests build scenes with rails of chosen
 * spans, call the switcher directly and step the harness to let the slide and the hand-over
 * finish.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/core/game_starter.h"
#include "game/rails/player_railway_switcher.h"
#include "game/rails/railways_manager.h"
#include "support/scene_harness.h"

using sr::test::SceneHarness;

namespace {

// Where a rail begins and ends along z. Tests pass {} for a plain rail from 0 to 100, on which z
// 40 is percent 0.4.
struct RailSpan {
  float startZ = 0;
  float endZ = 100;
};

// A straight rail of two points at a fixed x, so its length is simply endZ - startZ.
std::string Rail(const char* name, float x, RailSpan span) {
  return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "RailSpline", "points": [[)" +
         std::to_string(x) + ", 0, " + std::to_string(span.startZ) + "], [" + std::to_string(x) + ", 0, " +
         std::to_string(span.endZ) + "]]}]}";
}

// Three rails along z at x = -4, 0, 4, the rail set and its main projector, and the player on the middle
// rail.
std::string Level(RailSpan left, RailSpan middle, RailSpan right, double playerPercent = 0.4) {
  // The rails are listed from left to right, so index 0 is Left, 1 Middle and 2 Right, and a left
  // swipe lowers the index. The follower does not apply x, which leaves the sideways position to
  // the slide.
  return R"({"entities": [)" + Rail("Left", -4, left) + "," + Rail("Middle", 0, middle) + "," +
         Rail("Right", 4, right) +
         R"(,
    {"name": "Rails", "components": [{"type": "RailwaysManager", "allRailways": ["Left", "Middle", "Right"]}]},
    {"name": "Projector", "components": [{"type": "SplineProjector"}, {"type": "MainProjector"}]},
    {"name": "Player", "components": [
      {"type": "SplineFollower", "spline": "Middle", "percent": )" +
         std::to_string(playerPercent) + R"(, "applyPositionX": false},
      {"type": "SplineProjector", "spline": "Middle"},
      {"type": "PlayerRailwaySwitcher"}]}
  ]})";
}

// The two positions stay zero because these tests depend on the direction alone.
SwipeData Swipe(SwipeDirection d) { return SwipeData{{0, 0}, {0, 0}, d}; }

class RailsTest : public ::testing::Test {
 protected:
  void SetUp() override { GameStarter::ResetForNewRun(); }
  // Can be called repeatedly in one test: it fetches the three pointers again, as those into the
  // previous scene no longer apply. RailAt needs a loaded scene as well.
  void Load(const std::string& scene) {
    h.LoadScene(scene);
    h.Step();
    player = h.Find("Player");
    switcher = player->GetComponent<PlayerRailwaySwitcher>();
    follower = player->GetComponent<sr::SplineFollower>();
  }
  sr::RailSpline* RailAt(int i) { return RailwaysManager::Instance()->AllRailways()[i].Get(); }
  SceneHarness h;
  sr::Entity* player = nullptr;
  PlayerRailwaySwitcher* switcher = nullptr;
  sr::SplineFollower* follower = nullptr;
};

}  // namespace

TEST_F(RailsTest, NewRailwayIndexMovesOneRailAndStopsAtTheOuterRails) {
  Load(Level({}, {}, {}));
  struct Case {
    int start;
    SwipeDirection direction;
    int expected;
  };
  // At an outer rail a swipe further out keeps the index, and so do Up and Down; the rail returned
  // is then the current one.
  const Case cases[] = {
      {0, SwipeDirection::Left, 0},  {2, SwipeDirection::Right, 2}, {1, SwipeDirection::Left, 0},
      {1, SwipeDirection::Right, 2}, {0, SwipeDirection::Right, 1}, {2, SwipeDirection::Left, 1},
      {1, SwipeDirection::Up, 1},    {2, SwipeDirection::Down, 2},
  };
  for (const Case& c : cases) {
    // Passed by reference: it goes in as the current rail and comes back as the target.
    int index = c.start;
    sr::RailSpline* rail = RailwaysManager::Instance()->GetNewRailway(Swipe(c.direction), index);
    EXPECT_EQ(index, c.expected) << c.start << " " << sr::EnumName(c.direction);
    EXPECT_EQ(rail, RailAt(c.expected));
  }
}

TEST(RailwaysManagerTest, SwitchIsValidOnlyStrictlyInsideTheRail) {
  // Both ends are excluded with no tolerance: even the smallest positive double counts as inside
  // the rail, while exactly 0 does not.
  const std::pair<double, bool> cases[] = {{0.0, false}, {1.0, false},
                                           {0.5, true},  {-0.1, false},
                                           {1.5, false}, {std::numeric_limits<double>::denorm_min(), true}};
  for (auto [percent, valid] : cases) EXPECT_EQ(RailwaysManager::IsSwitchValid(percent), valid) << percent;
}

TEST(RailwaysManagerTest, MainRailIsTheLongestAndTheLowestIndexWinsATie) {
  struct Case {
    float left, middle, right;
    int main;
  };
  // In the first case Middle and Right tie at 120 and the lower index, 1, wins; with all three
  // equal it is 0.
  const Case cases[] = {{100, 120, 120, 1}, {130, 120, 125, 0}, {120, 120, 120, 0}, {90, 100, 110, 2}};
  for (const Case& c : cases) {
    SceneHarness h;
    h.LoadScene(Level({0, c.left}, {0, c.middle}, {0, c.right}));
    RailwaysManager* rails = RailwaysManager::Instance();
    EXPECT_EQ(rails->MainRailway(), rails->AllRailways()[c.main].Get())
        << c.left << "/" << c.middle << "/" << c.right;
    // The main rail is worked out once while the scene loads; asking for it must not trigger the
    // calculation again.
    EXPECT_EQ(h.log().Count("<color=red>CalculateMainRailway</color>"), 1);
    // The main projector's own projector is aimed at the rail named Middle, whatever the main rail is.
    EXPECT_EQ(h.Find("Projector")->GetComponent<sr::SplineProjector>()->Spline()->GetEntity().Name(),
              "Middle");
  }
}

TEST(RailwaysManagerTest, AShortRailSetGivesNoRailInsteadOfReadingPastIt) {
  SceneHarness h;
  h.LoadScene(
      R"({"entities": [)" + Rail("Left", -4, {}) + "," + Rail("Middle", 0, {}) +
      R"(, {"name": "Rails", "components": [{"type": "RailwaysManager", "allRailways": ["Left", "Middle"]}]}]})");
  // Right of index 1 would be index 2, which a set of two rails does not have, so the answer is
  // null.
  int index = 1;
  EXPECT_EQ(RailwaysManager::Instance()->GetNewRailway(Swipe(SwipeDirection::Right), index), nullptr);
}

TEST_F(RailsTest, LeftSwipeSlidesToTheLeftRailAndHandsTheFollowerOver) {
  Load(Level({}, {}, {}));
  // Puts the player where the follower's percent of 0.4 lies on a rail 100 long.
  player->SetPosition({0, 0, 40});
  switcher->SwitchRailway(Swipe(SwipeDirection::Left));
  EXPECT_EQ(switcher->ActiveRailwayIndex(), 0);
  EXPECT_EQ(switcher->NewRailwayIndex(), 0);
  EXPECT_EQ(follower->Spline(), RailAt(1));  // the hand-over waits 0.01 s

  // One step outlasts the 0.01 s wait, so the follower is on the new rail while the slide still
  // runs.
  h.Step();
  EXPECT_EQ(follower->Spline(), RailAt(0));
  // Left and Middle span the same z, so the place along the track stays at 40 / 100 after the
  // hand-over.
  EXPECT_NEAR(follower->GetPercent(), 0.4, 1e-4);
  EXPECT_GT(player->Position().x, -4.0f);  // still sliding
  h.RunFor(0.15);
  EXPECT_FLOAT_EQ(player->Position().x, -4.0f);
}

TEST_F(RailsTest, SwitchIsRefusedAtTheRailStartAndOntoAnEndedRail) {
  struct Case {
    const char* name;
    RailSpan right;
    double percent;
    SwipeDirection direction;
  };
  // Percent 0 is not strictly inside the rail. In the second case the player is at z 40, past the
  // right rail's end at 30.
  const Case cases[] = {
      {"at the start", {}, 0.0, SwipeDirection::Left},
      {"right rail ends earlier", {0, 30}, 0.4, SwipeDirection::Right},
  };
  for (const Case& c : cases) {
    Load(Level({}, {}, c.right, c.percent));
    switcher->SwitchRailway(Swipe(c.direction));
    EXPECT_EQ(switcher->ActiveRailwayIndex(), 1) << c.name;
    EXPECT_EQ(switcher->NewRailwayIndex(), 1) << c.name;
    // A refused swipe must not even begin a slide, so no tween may be active.
    EXPECT_EQ(h.engine().Tweens().ActiveCount(), 0u) << c.name;
    // Long enough for a hand-over to have happened, had one been scheduled.
    h.RunFor(0.2);
    EXPECT_EQ(follower->Spline(), RailAt(1)) << c.name;
  }
}

TEST_F(RailsTest, OfTwoSwipesInOneFrameTheRefusedOneChangesNothing) {
  // The right rail starts level with the player, so a switch onto it lands on its start.
  Load(Level({}, {}, {40, 140}));
  // On a right rail from 40 to 140, z 40 is percent 0, which does not count as inside.
  player->SetPosition({0, 0, 40});
  // Moving to the left rail first gives the two right swipes below somewhere to go: 0 to 1, then 1
  // to 2.
  switcher->SwitchRailway(Swipe(SwipeDirection::Left));
  h.RunFor(0.2);
  ASSERT_EQ(switcher->ActiveRailwayIndex(), 0);

  switcher->SwitchRailway(Swipe(SwipeDirection::Right));  // back to the middle: accepted
  switcher->SwitchRailway(Swipe(SwipeDirection::Right));  // onto the right rail's start: refused
  // The refused swipe must leave the accepted one whole: the index stays at the middle rail, and
  // its slide and hand-over still complete.
  EXPECT_EQ(switcher->ActiveRailwayIndex(), 1);
  EXPECT_EQ(switcher->NewRailwayIndex(), 1);
  h.RunFor(0.2);
  EXPECT_EQ(follower->Spline(), RailAt(1));
  EXPECT_FLOAT_EQ(player->Position().x, 0.0f);
}

TEST_F(RailsTest, TwoQuickLeftSwipesFromTheRightRailEndOnTheLeftRail) {
  Load(Level({}, {}, {}));
  player->SetPosition({0, 0, 40});
  switcher->SwitchRailway(Swipe(SwipeDirection::Right));
  h.RunFor(0.2);
  ASSERT_FLOAT_EQ(player->Position().x, 4.0f);

  switcher->SwitchRailway(Swipe(SwipeDirection::Left));
  // The second swipe comes only three frames after the first, without waiting for the player to
  // settle on the middle rail.
  h.Step(3);
  switcher->SwitchRailway(Swipe(SwipeDirection::Left));
  // The second swipe counts from the rail the first one chose, not from where the player is: 2 to
  // 1, then 1 to 0.
  EXPECT_EQ(switcher->ActiveRailwayIndex(), 0);
  h.RunFor(0.3);
  // The later slide has to win: the player ends at x -4 and is not left at the middle rail by the
  // first one.
  EXPECT_FLOAT_EQ(player->Position().x, -4.0f);
  EXPECT_EQ(follower->Spline(), RailAt(0));
}
