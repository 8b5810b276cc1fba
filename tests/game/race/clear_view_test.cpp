#include "game/racer/clear_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/core/game_starter.h"
#include "game/core/observer.h"
#include "platform/appearance/appearance.h"
#include "platform/splines/rail_spline.h"
#include "support/scene_harness.h"

using sr::test::SceneHarness;

// A ram with the knock-down's real pushes, seen from the level's camera rig: the player at 25 a second
// catches a rival riding at 8 on the middle rail of a straight track.
namespace {

std::string RamScene(int rivalRail) {
  const char* rails[] = {"Rails/Left", "Rails/Middle", "Rails/Right"};
  const float x[] = {-4, 0, 4};
  const std::string rail = rails[rivalRail];
  return std::string(R"({"entities": [
    {"name": "Hub", "components": [{"type": "Observer"}, {"type": "GameStarter"}]},
    {"name": "Input", "components": [{"type": "SwipeDetector"}]},
    {"name": "Rails", "components": [{"type": "RailwaysManager", "allRailways": ["Rails/Left", "Rails/Middle", "Rails/Right"]}],
     "children": [
       {"name": "Left", "components": [{"type": "RailSpline", "points": [[-4, 0, 0], [-4, 0, 1000]]}]},
       {"name": "Middle", "components": [{"type": "RailSpline", "points": [[0, 0, 0], [0, 0, 1000]]}]},
       {"name": "Right", "components": [{"type": "RailSpline", "points": [[4, 0, 0], [4, 0, 1000]]}]}]},
    {"prefab": "player", "name": "Player", "position": [0, 0, 10], "overrides": {".": {
       "SplineFollower": {"spline": "Rails/Middle", "percent": 0.01}, "SplineProjector": {"spline": "Rails/Middle"},
       "StickmanMovement": {"startMovementSpeed": 25, "limitMovementSpeed": 25, "forwardSpeedStep": 0}}}},
    {"prefab": "rival", "name": "Rival", "position": [)") +
         std::to_string(x[rivalRail]) + R"(, 0, 60], "overrides": {".": {
       "SplineFollower": {"spline": ")" +
         rail + R"(", "percent": 0.06}, "SplineProjector": {"spline": ")" + rail + R"("},
       "StickmanMovement": {"startMovementSpeed": 8, "limitMovementSpeed": 8, "forwardSpeedStep": 0}}}},
    {"prefab": "camera_rig", "name": "Camera", "overrides": {".": {"VirtualCamera": {"follow": "Player", "lookAt": "Player/CameraTarget"}}}}
  ]})";
}

// The distance from p to the camera's line of sight to the middle of the rider, short of its last 3 units
// (a rival rammed beside the player is beside it, not in the way), found by walking the line.
float FromSight(const glm::vec3& p, const glm::vec3& camera, const glm::vec3& rider) {
  const float length = glm::length(rider - camera);
  float nearest = 1e9f;
  for (float t = 0; t <= length - 3.0f; t += 0.05f)
    nearest = std::min(nearest, glm::length(p - (camera + (rider - camera) * (t / length))));
  return nearest;
}

}  // namespace

// The rival's trolley and rider fly where the pushes take them, but no drawn body is ever within 2.5 of the
// line from the camera to the player; the rival is drawn while it is rammed, and the test shows the fault is
// real: without the cut the body does cross the view.
TEST(ClearView, AKnockedOverRivalIsNeverDrawnBetweenTheCameraAndThePlayer) {
  const struct {
    const char* what;
    int rail;
    int swipe;  // the player's swipe towards the rival, 0 for a ram from behind
  } cases[] = {{"rammed from behind", 1, 0}, {"rammed from the side", 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameStarter::ResetForNewRun();
    SceneHarness h(true);
    h.LoadScene(RamScene(c.rail));
    h.Step(1, 0.02f);
    Observer& hub = *h.Find("Hub")->GetComponent<Observer>();
    hub.OnLevelManagerLoaded.Raise(1);
    hub.OnStartGame.Raise();
    const sr::Appearance* look = h.Find("Rival")->GetComponent<sr::Appearance>();
    float nearestDrawn = 1e9f, nearestAny = 1e9f;
    bool rammed = false, drawnAtTheRam = false;
    for (int frame = 0; frame < 300; ++frame) {
      // Beside the rival and a little behind it: over onto its rail into its side.
      if (c.swipe && frame == 0) {
        while (h.Find("Player")->Position().z < h.Find("Rival")->Position().z - 1.5f) h.Step(1, 0.02f);
        h.Swipe({540, 900}, {240, 900});
      }
      h.Step(1, 0.02f);
      // The kick stops the rival on its rail: the frame of the ram.
      if (!rammed && !h.Find("Rival")->GetComponent<sr::SplineFollower>()->follow) {
        rammed = true;
        drawnAtTheRam = !look->hidden;
      }
      const glm::vec3 camera = h.Find("Camera")->Position();
      const glm::vec3 rider = h.Find("Player")->Position() + glm::vec3(0, 1.2f, 0);
      for (const char* part : {"Rival/Trolley", "Rival/Stickman"}) {
        const float d = FromSight(h.Find(part)->Position(), camera, rider);
        nearestAny = std::min(nearestAny, d);
        if (!look->hidden) nearestDrawn = std::min(nearestDrawn, d);
      }
    }
    EXPECT_TRUE(h.log().Contains("Rival was knocked over"));
    EXPECT_TRUE(drawnAtTheRam);
    EXPECT_GE(nearestDrawn, 2.5f);
    if (c.swipe == 0) {
      EXPECT_LT(nearestAny, 2.5f) << "the push carries the body into the view";
    }
    GameStarter::ResetForNewRun();
  }
}

// The line of sight runs from the camera to 3 units short of the player; a point's distance is to the nearest
// point of that stretch.
TEST(ClearView, DistanceFromTheLineOfSight) {
  const glm::vec3 camera{0, 0, 0}, player{0, 0, 10};
  const struct {
    glm::vec3 point, camera, player;
    float distance;
  } cases[] = {
      {{0, 0, 5}, camera, player, 0},              // on the line
      {{2, 0, 5}, camera, player, 2},              // beside it
      {{0, 3, -4}, camera, player, 5},             // behind the camera: from the camera
      {{0, 0, 9}, camera, player, 2},              // by the player: from 3 short of it
      {{0, 4, 10}, camera, player, 5},             // over the player
      {{0, 4, 1}, {0, 0, 0}, {0, 0, 2}, 4.1231f},  // camera within 3 of the player: from the camera
  };
  for (const auto& c : cases)
    EXPECT_NEAR(ClearView::DistanceFromSight(c.point, c.camera, c.player), c.distance, 1e-3f)
        << c.point.x << " " << c.point.y << " " << c.point.z;
}
