#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/game_starter.h"
#include "game/rivals/enemy_animation_events.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/scene_harness.h"

using sr::test::SceneHarness;

// The rivals' markers on the progress bar: the main rail (the long left one) runs from z 0 to 100, so a
// racer's progress is its z / 100.
namespace {

struct Racer {
  std::string name;
  float z;
  glm::vec3 paint{1.0f};
};

std::string Scene(const std::vector<Racer>& racers) {
  std::string s = R"({"entities": [
    {"name": "Hub", "components": [{"type": "Observer"}, {"type": "GameStarter"}]},
    {"name": "Left", "components": [{"type": "RailSpline", "points": [[-4, 0, 0], [-4, 0, 100]]}]},
    {"name": "Middle", "components": [{"type": "RailSpline", "points": [[0, 0, 0], [0, 0, 80]]}]},
    {"name": "Right", "components": [{"type": "RailSpline", "points": [[4, 0, 0], [4, 0, 90]]}]},
    {"name": "Rails", "components": [{"type": "RailwaysManager", "allRailways": ["Left", "Middle", "Right"]},
                                     {"type": "MainProjector"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RivalMarkers", "bar": "Canvas/Bar"}],
     "children": [{"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [880, 40]},
                                                 {"type": "Image"}]}]})";
  for (const Racer& r : racers) {
    const bool player = r.name == "Player";
    s += ",\n" + std::string(R"({"name": ")") + r.name + R"(", "position": [0, 0, )" + std::to_string(r.z) +
         R"(], "components": [{"type": "StickmanEvents"}, {"type": "SplineProjector"}, )" +
         (player ? R"({"type": "PlayerManager"})" : R"({"type": "EnemyAnimationEvents"})") +
         R"(, {"type": "Appearance", "mesh": "Racer", "paint": [)" + std::to_string(r.paint.x) + ", " +
         std::to_string(r.paint.y) + ", " + std::to_string(r.paint.z) + ", 1]}]}";
  }
  return s + "]}";
}

class RivalMarkersTest : public ::testing::Test {
 protected:
  void SetUp() override { GameStarter::ResetForNewRun(); }
  void TearDown() override { GameStarter::ResetForNewRun(); }
  sr::Entity* Marker(const std::string& rival) { return h.Find("Canvas/Bar/" + rival + "Marker"); }
  bool Shown(const std::string& rival) {
    sr::Entity* marker = Marker(rival);
    return marker && marker->ActiveInHierarchy();
  }
  float Progress(const std::string& rival) {
    return Marker(rival)->GetComponent<sr::RectTransform>()->anchorMin.x;
  }
  SceneHarness h{true};
};

}  // namespace

// A mark for each rival ahead of the player at the start (none for one level with it or behind), at the
// rival's progress along the bar, in its paint inside a dark edge.
TEST_F(RivalMarkersTest, AMarkForEachRivalAheadAtItsProgressInItsPaint) {
  h.LoadScene(Scene({{"Player", 20},
                     {"Behind", 10},
                     {"Level", 20},
                     {"Ahead", 21, {0.2f, 0.4f, 1.0f}},
                     {"FarAhead", 90, {1.0f, 0.1f, 0.6f}}}));
  h.Step();
  EXPECT_FALSE(Marker("Behind"));
  EXPECT_FALSE(Marker("Level"));
  ASSERT_TRUE(Shown("Ahead"));
  ASSERT_TRUE(Shown("FarAhead"));
  EXPECT_NEAR(Progress("Ahead"), 0.21f, 1e-3f);
  EXPECT_NEAR(Progress("FarAhead"), 0.90f, 1e-3f);
  const sr::RectTransform* place = Marker("Ahead")->GetComponent<sr::RectTransform>();
  EXPECT_EQ(place->anchorMin, place->anchorMax);
  EXPECT_FLOAT_EQ(place->anchorMin.y, 0.5f);
  const sr::Image* paint = h.Find("Canvas/Bar/FarAheadMarker/Paint")->GetComponent<sr::Image>();
  EXPECT_EQ(paint->color, glm::vec4(1.0f, 0.1f, 0.6f, 1.0f));
  EXPECT_FALSE(paint->raycastTarget);
  // The paint sits inside the mark, whose dark edge shows all round it.
  const sr::RectTransform* inside =
      h.Find("Canvas/Bar/FarAheadMarker/Paint")->GetComponent<sr::RectTransform>();
  EXPECT_EQ(inside->anchorMin, glm::vec2(0, 0));
  EXPECT_EQ(inside->anchorMax, glm::vec2(1, 1));
  EXPECT_LT(inside->sizeDelta.x, 0.0f);
  EXPECT_LT(inside->sizeDelta.y, 0.0f);
  const sr::Image* edge = Marker("FarAhead")->GetComponent<sr::Image>();
  EXPECT_LT(edge->color.r + edge->color.g + edge->color.b, 0.6f);
}

// The mark follows the rival along the bar, and goes for good once the rival falls (off a rail end or
// knocked over), or once it is gone from the race.
TEST_F(RivalMarkersTest, TheMarkFollowsItsRivalAndGoesWhenItFalls) {
  h.LoadScene(Scene({{"Player", 0}, {"Falls", 30}, {"Gone", 40}, {"Rides", 50}}));
  h.Step();
  h.Find("Rides")->SetPosition({0, 0, 75});
  h.Step(2);
  EXPECT_NEAR(Progress("Rides"), 0.75f, 1e-3f);

  h.Find("Falls")->GetComponent<EnemyAnimationEvents>()->FallDown.Raise();
  h.Find("Gone")->SetActive(false);
  h.Step();
  EXPECT_FALSE(Shown("Falls"));
  EXPECT_FALSE(Shown("Gone"));
  EXPECT_TRUE(Shown("Rides"));
  h.Find("Gone")->SetActive(true);
  h.Step(2);
  EXPECT_FALSE(Shown("Falls")) << "a fallen rival is not back in the race";
}
