#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/core/game_starter.h"
#include "game/core/observer.h"
#include "game/racer/stickman_events.h"
#include "platform/splines/rail_spline.h"
#include "support/scene_harness.h"

using sr::test::SceneHarness;

// Rivals on three straight, flat rails along +z (x -4, 0, 4) with their rail ends and gap barriers as the
// level builder places them: what a rival that looks ahead does about a rail end, a gap, a wall beside it and
// a pickup, and what one that rides blind does.
namespace {

struct Rail {
  float end = 400;
  std::optional<std::pair<float, float>> gap = std::nullopt;  // from, to
};
Rail EndsAt(float end) { return {end, std::nullopt}; }

constexpr std::array<float, 3> kRailX = {-4, 0, 4};
constexpr std::array<const char*, 3> kRailNames = {"Left", "Middle", "Right"};

std::string At(int rail, float z) {
  return "[" + std::to_string(kRailX[static_cast<size_t>(rail)]) + ", 0, " + std::to_string(z) + "]";
}

// A rival at z on a rail, riding at 20 units a second; it looks ahead when it has a reaction time.
std::string Rival(int rail, float z, std::optional<float> reaction, float railEnd = 400) {
  const std::string path = std::string("Rails/") + kRailNames[static_cast<size_t>(rail)];
  std::string s =
      R"({"prefab": "rival", "name": "Rival", "position": )" + At(rail, z) +
      R"(, "overrides": {".": {"SplineFollower": {"spline": ")" + path + R"(", "percent": )" +
      std::to_string(z / railEnd) + R"(}, "SplineProjector": {"spline": ")" + path +
      R"("}, "StickmanMovement": {"startMovementSpeed": 20, "limitMovementSpeed": 20, "forwardSpeedStep": 0}}})";
  if (reaction)
    s += R"(, "components": [{"type": "RailLookout", "reaction": )" + std::to_string(*reaction) + "}]";
  return s + "}";
}

std::string Thing(const char* prefab, int rail, float z, const std::string& overrides = "") {
  return std::string(R"({"prefab": ")") + prefab + R"(", "position": )" + At(rail, z) +
         (overrides.empty() ? "" : R"(, "overrides": {".": )" + overrides + "}") + "}";
}

std::string Track(const std::array<Rail, 3>& rails, const std::string& more) {
  std::string s = R"({"entities": [
    {"name": "Hub", "components": [{"type": "Observer"}, {"type": "GameStarter"}]},
    {"name": "Player"},
    {"name": "Rails", "components": [{"type": "RailwaysManager", "allRailways": ["Rails/Left", "Rails/Middle", "Rails/Right"]}],
     "children": [)";
  std::string ends;
  for (int r = 0; r < 3; ++r) {
    const Rail& rail = rails[static_cast<size_t>(r)];
    const std::string x = std::to_string(kRailX[static_cast<size_t>(r)]);
    s += std::string(r ? ", " : "") + R"({"name": ")" + kRailNames[static_cast<size_t>(r)] +
         R"(", "components": [{"type": "RailSpline", "points": [[)" + x + ", 0, 0], [" + x + ", 0, " +
         std::to_string(rail.end) + "]]" +
         (rail.gap ? R"(, "gaps": [[)" + std::to_string(rail.gap->first) + ", " +
                         std::to_string(rail.gap->second) + "]]"
                   : "") +
         "}]}";
    ends += ", " + Thing("rail_end", r, rail.end);
    if (rail.gap) {
      const float length = rail.gap->second - rail.gap->first;
      ends += ", " + Thing("rail_end", r, rail.gap->first,
                           R"({"BoxCollider": {"center": [0, 2, )" + std::to_string(length / 2) +
                               R"(], "size": [2, 4, )" + std::to_string(length + 1) + "]}}");
    }
  }
  return s + "]}" + ends + (more.empty() ? "" : ", " + more) + "]}";
}

class RivalsThatRace : public ::testing::Test {
 protected:
  void SetUp() override { GameStarter::ResetForNewRun(); }
  void TearDown() override { GameStarter::ResetForNewRun(); }

  // Loads the track, starts the race and lets it run for `seconds`.
  void Race(SceneHarness& h, const std::array<Rail, 3>& rails, const std::string& more, double seconds) {
    h.LoadScene(Track(rails, more));
    h.Step(1, 0.02f);
    Observer& hub = *h.Find("Hub")->GetComponent<Observer>();
    hub.OnLevelManagerLoaded.Raise(1);  // each racer joins the start signal
    hub.OnStartGame.Raise();
    h.RunFor(seconds, 0.02f);
  }
  static std::string RailOf(SceneHarness& h) {
    return h.Find("Rival")->GetComponent<sr::SplineFollower>()->Spline()->GetEntity().Name();
  }
  static bool Fell(SceneHarness& h) { return h.log().Contains("Rival fell off the end of its rail"); }
};

}  // namespace

// 20 units a second and a sight of 1.5 s: the rival sees the break 30 units ahead and has until its
// look-ahead volume (10 units ahead) meets the barrier, about a second, to be off the rail.
TEST_F(RivalsThatRace, ARivalLooksAheadForARailEndOrAGapAndSwitchesAwayInTimeIfItIsQuick) {
  const Rail ends = EndsAt(100), breaks{400, std::pair{100.0f, 118.0f}};
  const struct {
    const char* what;
    Rail middle;
    std::optional<float> reaction;
    bool falls;
  } cases[] = {
      {"a rail end, quick", ends, 0.1f, false},
      {"a rail end, slow", ends, 1.5f, true},
      {"a rail end, blind", ends, std::nullopt, true},
      {"a gap, quick", breaks, 0.1f, false},
      {"a gap, slow", breaks, 1.5f, true},
      {"a gap, blind", breaks, std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SceneHarness h(true);
    Race(h, {Rail{}, c.middle, Rail{}}, Rival(1, 20, c.reaction, c.middle.end), 5.0);
    EXPECT_EQ(Fell(h), c.falls);
    if (!c.falls) {
      EXPECT_NE(RailOf(h), "Middle");
    }
  }
}

// Whichever side it picks first, a rival that looks never lands where it sees the rail end, nor where its
// look-ahead volume would meet a wall as it lands (it acts 72 units along, 30 units from the end); only
// with a wall on either side does it take a wall over the fall.
TEST_F(RivalsThatRace, ARivalThatLooksNeverSwitchesOntoARailThatEndsOrIntoAWall) {
  const struct {
    const char* what;
    Rail left;
    std::string more;
    const char* rail;
    bool hitsWall;
  } cases[] = {
      {"the left rail ends just past the middle one", EndsAt(98), "", "Right", false},
      {"a wall stands on the left rail", Rail{}, Thing("wall", 0, 84), "Right", false},
      {"a wall on either side", Rail{}, Thing("wall", 0, 84) + ", " + Thing("wall", 2, 84), nullptr, true}};
  for (const auto& c : cases)
    for (uint64_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
      SceneHarness h(true, seed);
      Race(h, {c.left, EndsAt(100), Rail{}}, Rival(1, 20, 0.1f, 100) + (c.more.empty() ? "" : ", " + c.more),
           5.0);
      EXPECT_FALSE(Fell(h));
      if (c.rail) {
        EXPECT_EQ(RailOf(h), c.rail);
      } else {
        EXPECT_NE(RailOf(h), "Middle");
      }
      EXPECT_EQ(h.log().Contains("Trigger with Wall!"), c.hitsWall);
    }
}

// A rival takes the nitros and boosters on its rail through its own contacts, as the player does.
TEST_F(RivalsThatRace, ARivalTakesTheNitroAndTheBoosterOnItsRail) {
  SceneHarness h(true);
  Race(h, {Rail{}, Rail{}, Rail{}},
       Rival(0, 20, std::nullopt) + ", " + Thing("nitro", 0, 60) + ", " +
           Thing("booster", 0, 200, R"({"SpeedBooster": {"speedBoost": 2}})"),
       0.0);
  auto* follower = h.Find("Rival")->GetComponent<sr::SplineFollower>();
  std::vector<float> speeds;  // each follow speed the rival rode at, in order
  for (int frame = 0; frame < 500; ++frame) {
    h.Step(1, 0.02f);
    if (speeds.empty() || speeds.back() != follower->followSpeed) speeds.push_back(follower->followSpeed);
  }
  EXPECT_EQ(speeds, (std::vector<float>{20, 30, 20, 40, 20}));
  EXPECT_EQ(h.log().Count("OnRocketAnimation Triggered!"), 1);
}

// With nothing to dodge, a rival that looks drifts onto the neighbouring rail for a nitro it sees there (30
// units ahead, at 50 along), but not into a wall where it would land; one that rides blind keeps to its rail.
TEST_F(RivalsThatRace, ARivalThatLooksDriftsTowardsAPickupItSeesOnTheNextRail) {
  const struct {
    const char* what;
    std::optional<float> reaction;
    std::string more;
    const char* rail;
  } cases[] = {{"looks", 0.1f, "", "Middle"},
               {"blind", std::nullopt, "", "Left"},
               {"a wall before the nitro", 0.1f, Thing("wall", 1, 62), "Left"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SceneHarness h(true);
    Race(h, {Rail{}, Rail{}, Rail{}},
         Rival(0, 20, c.reaction) + ", " + Thing("nitro", 1, 80) + (c.more.empty() ? "" : ", " + c.more),
         4.0);
    EXPECT_EQ(RailOf(h), c.rail);
    EXPECT_EQ(h.log().Count("OnRocketAnimation Triggered!"), std::string(c.rail) == "Middle" ? 1 : 0);
  }
}
