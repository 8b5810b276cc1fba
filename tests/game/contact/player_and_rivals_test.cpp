/*
 * Builds small scenes from JSON, raises signals on racers and checks what the camera, the rails,
 * the rigid bodies and the log show afterwards. LoadWith joins a shared hub to the entities of one
 * test, and Events reaches the signal component through which a test plays the part of a collision
 * or a trigger. Time moves forward only when the harness is stepped, so durations are checked by
 * stopping just before and just after the expected moment. A check that follows a Raise with no
 * step between them requires the effect to be there when Raise returns.
 */
#include <gtest/gtest.h>

#include "game/core/game_starter.h"
#include "game/core/observer.h"
#include "game/racer/stickman_events.h"
#include "game/rivals/enemy_animation_events.h"
#include "platform/animation/animator.h"
#include "platform/camera/virtual_camera.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/splines/rail_spline.h"
#include "support/scene_harness.h"

using namespace sr;
using sr::test::SceneHarness;

namespace {

// These are bare entity objects without the enclosing list, so that LoadWith can put more entities
// behind them. The camera refers to its target by name, which is why every scene loaded through
// LoadWith has an entity called Player, even where the test is about a rival.
constexpr const char* kHub =
    R"({"name": "Hub", "components": [{"type": "Observer"}, {"type": "EffectsHolder", "warpVFX": "Warp"}]},
  {"name": "Warp", "components": [{"type": "ParticleSystem"}]},
  {"name": "Camera", "components": [{"type": "VirtualCamera", "follow": "Player", "lookAt": "Player"}, {"type": "CameraController"}]})";

}  // namespace

class PlayerAndRivals : public ::testing::Test {
 protected:
  // The started flag belongs to the process and survives scene loads, so a test would otherwise
  // begin with what the one before it left behind.
  void SetUp() override { GameStarter::ResetForNewRun(); }
  // The argument is one or more entity objects separated by commas, with no comma at either end.
  // An empty string would leave a comma before the closing bracket.
  void LoadWith(const std::string& entities) {
    h.LoadScene(std::string(R"({"entities": [)") + kHub + "," + entities + "]}");
  }
  // The path must name a loaded entity that carries StickmanEvents, because both lookups are
  // dereferenced directly.
  StickmanEvents& Events(const std::string& path) { return *h.Find(path)->GetComponent<StickmanEvents>(); }
  SceneHarness h{true};
};

TEST_F(PlayerAndRivals, PlayersNitroWidensHoldsAndNarrowsTheCamera) {
  LoadWith(R"({"prefab": "player"})");
  h.Step(1, 0.02f);
  auto* camera = h.Find("Camera")->GetComponent<VirtualCamera>();
  Entity& visual = *h.Find("Player/Nitro");
  Events("Player").OnNitroAnimation.Raise();
  EXPECT_TRUE(visual.ActiveSelf());
  // The numbers fit a step of 0.48 per 0.02 s frame starting from 40: 41 steps give 59.68, still
  // below 60, and the 42nd gives 60.16. The widening ends on the first frame at or past 60, and
  // the hold keeps that overshoot instead of snapping back to 60.
  h.Step(41, 0.02f);
  EXPECT_LT(camera->fieldOfView, 60.0f);
  h.Step(1, 0.02f);
  EXPECT_NEAR(camera->fieldOfView, 60.16f, 1e-3f);
  h.Step(82, 0.02f);  // 1.64 s of the ~1.66 s hold
  EXPECT_NEAR(camera->fieldOfView, 60.16f, 1e-3f);
  // Together with the 82 frames before, this is 1.70 s after the peak, just past the hold, so
  // narrowing must have begun.
  h.Step(3, 0.02f);
  EXPECT_LT(camera->fieldOfView, 60.16f);
  h.RunFor(1.0, 0.02f);
  // The way back may overshoot too, so the final value is accepted anywhere from just above 39.5
  // up to 40.
  EXPECT_LE(camera->fieldOfView, 40.0f);
  EXPECT_GT(camera->fieldOfView, 39.5f);
  EXPECT_FALSE(visual.ActiveSelf());
}

TEST_F(PlayerAndRivals, ALaterNitroTakesTheCameraOverFromAnEarlierOne) {
  LoadWith(R"({"prefab": "player"})");
  h.Step(1, 0.02f);
  auto* camera = h.Find("Camera")->GetComponent<VirtualCamera>();
  Entity& visual = *h.Find("Player/Nitro");
  Events("Player").OnNitroAnimation.Raise();
  // About 0.84 s of widening and 1.66 s of hold end near 2.5 s, which leaves some 0.3 s of
  // narrowing. The two asserts make sure that the second nitro really interrupts that phase.
  h.RunFor(2.8, 0.02f);  // the first run is narrowing
  ASSERT_LT(camera->fieldOfView, 60.0f);
  ASSERT_GT(camera->fieldOfView, 40.0f);
  Events("Player").OnNitroAnimation.Raise();
  h.RunFor(0.5, 0.02f);
  EXPECT_GE(camera->fieldOfView, 60.0f);
  // This is 5.3 s after the first raise. The test above has the visual off within 3.54 s of a
  // single raise, so the first run's end has certainly passed by now.
  h.RunFor(2.0, 0.02f);
  EXPECT_TRUE(visual.ActiveSelf());  // the first run's end does not switch the second one's jet off
  h.RunFor(1.5, 0.02f);
  EXPECT_LE(camera->fieldOfView, 40.0f);
  EXPECT_GT(camera->fieldOfView, 39.5f);
  EXPECT_FALSE(visual.ActiveSelf());
}

TEST_F(PlayerAndRivals, RivalsNitroShowsItsVisualOnlyAndLeavesTheCamera) {
  LoadWith(R"({"prefab": "player"}, {"prefab": "rival", "name": "Rival"})");
  h.Step(1, 0.02f);
  Entity& visual = *h.Find("Rival/Nitro");
  Events("Rival").OnNitroAnimation.Raise();
  EXPECT_TRUE(visual.ActiveSelf());
  // The two checks bracket the time a rival's visual stays on: longer than 2.4 s and no longer
  // than 2.6 s.
  h.RunFor(2.4, 0.02f);
  EXPECT_TRUE(visual.ActiveSelf());
  h.RunFor(0.2, 0.02f);
  EXPECT_FALSE(visual.ActiveSelf());
  EXPECT_FLOAT_EQ(h.Find("Camera")->GetComponent<VirtualCamera>()->fieldOfView, 40.0f);
}

TEST_F(PlayerAndRivals, HighSpeedHandsAndWarpWithTheNitroWindow) {
  LoadWith(R"({"prefab": "player"})");
  h.Step(1);
  auto& events = Events("Player");
  auto* animator = h.Find("Player/Stickman")->GetComponent<Animator>();
  auto* warp = h.Find("Warp")->GetComponent<ParticleSystem>();
  const int hands = Animator::StringToHash("isRaiseHands");
  events.OnHighSpeedReached.Raise();
  h.Step(1);
  EXPECT_TRUE(animator->GetBool(hands));
  EXPECT_TRUE(warp->IsPlaying());
  events.OnSlowSpeed.Raise();
  h.Step(1);
  EXPECT_FALSE(animator->GetBool(hands));
  EXPECT_FALSE(warp->IsPlaying());

  // A nitro while slow: hands up for 1.5 s despite the slow-speed signal every frame, warp stays off.
  events.OnNitroAnimation.Raise();
  // The 85 frames stop short of the 1.5 s window, and the extra 0.1 s after the loop moves past
  // it. The same slow signal that is ignored in here must then find or put the hands down.
  for (int i = 0; i < 85; ++i) {
    events.OnSlowSpeed.Raise();
    h.Step(1);
    ASSERT_TRUE(animator->GetBool(hands)) << i;
    ASSERT_FALSE(warp->IsPlaying());
  }
  h.RunFor(0.1);
  events.OnSlowSpeed.Raise();
  EXPECT_FALSE(animator->GetBool(hands));
}

TEST_F(PlayerAndRivals, TeeterSwitchesToggleThePose) {
  LoadWith(R"({"prefab": "player"})");
  auto* animator = h.Find("Player/Stickman")->GetComponent<Animator>();
  const int teeter = Animator::StringToHash("isTeeter");
  // Three raises are needed to tell a toggle from a handler that sets a fixed value: the second
  // must clear the pose and the third must set it again.
  const bool expected[] = {true, false, true};
  for (bool on : expected) {
    Events("Player").OnTeeterSwitch.Raise();
    EXPECT_EQ(animator->GetBool(teeter), on);
  }
  EXPECT_EQ(h.log().Count("<color=blue>SwitchTeeter</color>"), 3);
}

TEST_F(PlayerAndRivals, FallLosesTheLevelStopsTheCameraAndPushesInBodyAxes) {
  // The player faces +x, so its body axes differ from the world's.
  LoadWith(R"({"prefab": "player", "rotation": [0, 90, 0]})");
  h.Step(1, 0.02f);
  auto* camera = h.Find("Camera")->GetComponent<VirtualCamera>();
  auto* trolley = h.Find("Player/Trolley")->GetComponent<Rigidbody>();
  auto* stickman = h.Find("Player/Stickman")->GetComponent<Rigidbody>();
  Events("Player").OnRailwayEnd.Raise();
  EXPECT_TRUE(h.Find("Hub")->GetComponent<Observer>()->IsLevelCompleted());
  // With both targets cleared, the camera no longer chases the falling racer.
  EXPECT_EQ(camera->follow.Get(), nullptr);
  EXPECT_EQ(camera->lookAt.Get(), nullptr);
  EXPECT_FALSE(trolley->IsKinematic());
  EXPECT_TRUE(trolley->UseGravity());
  EXPECT_FALSE(stickman->IsKinematic());
  // Trolley (0, 15, -2) in its own axes: up, and backwards = world -x here.
  const glm::vec3 tv = trolley->Velocity() * trolley->mass;
  EXPECT_NEAR(tv.y, 15.0f, 0.5f);
  EXPECT_NEAR(tv.x, -2.0f, 0.1f);
  const glm::vec3 sv = stickman->Velocity() * stickman->mass;
  // The push of 1.5 goes along the body's forward axis, which is world +x after the 90 degree
  // turn.
  EXPECT_NEAR(sv.x, 1.5f, 0.1f);
  EXPECT_NEAR(sv.y, -0.3f, 0.1f);
}

TEST_F(PlayerAndRivals, TrainCameraTurnsByFrameTimeTimesSpeed) {
  for (float speed : {0.0f, 100.0f}) {
    // Each speed gets its own harness, so the second camera starts unturned. Speed 0 must leave
    // the default forward of +z, while 100 is enough to finish the turn towards the target on +x
    // within two frames.
    SceneHarness local(true);
    local.LoadScene(R"({"entities": [{"name": "Target", "position": [10, 0, 0]},
      {"name": "Cam", "components": [{"type": "TrainCamera", "target": "Target", "speed": )" +
                    std::to_string(speed) + "}]}]}");
    local.Step(2);
    const glm::vec3 forward = local.Find("Cam")->Forward();
    if (speed == 0.0f) {
      EXPECT_NEAR(forward.z, 1.0f, 1e-5f);
    } else {
      EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
    }
  }
}

TEST_F(PlayerAndRivals, RivalDodgeRollsRespectTheCooldown) {
  // The rails run along z at x -4, 0 and 4. The rival's position at x -4 agrees with the left rail
  // to which both its follower and its projector are bound.
  LoadWith(
      R"({"name": "Rails", "components": [{"type": "RailwaysManager", "allRailways": ["Rails/Left", "Rails/Middle", "Rails/Right"]}], "children": [
      {"name": "Left", "position": [-4, 0, 0], "components": [{"type": "RailSpline", "points": [[0,0,0],[0,0,50],[0,0,100]]}]},
      {"name": "Middle", "components": [{"type": "RailSpline", "points": [[0,0,0],[0,0,50],[0,0,100]]}]},
      {"name": "Right", "position": [4, 0, 0], "components": [{"type": "RailSpline", "points": [[0,0,0],[0,0,50],[0,0,100]]}]}]},
    {"name": "Player"}, {"prefab": "rival", "name": "Rival", "position": [-4, 0, 20],
     "overrides": {".": {"SplineFollower": {"spline": "Rails/Left"}, "SplineProjector": {"spline": "Rails/Left"}}}})");
  h.Find("Hub")->GetComponent<Observer>()->OnStartGame.Raise();
  auto& events = Events("Rival");
  events.OnObstacleDetected.Raise();
  h.Step(3, 0.02f);
  // This comes 0.06 s after the first obstacle, inside the cooldown. The attempt is still logged,
  // hence two rolls, but just one succeeds and turns.
  events.OnObstacleDetected.Raise();
  EXPECT_EQ(h.log().Count("Roll dodge!"), 2);
  EXPECT_EQ(h.log().Count("Success dodge!"), 1);
  EXPECT_EQ(h.log().Count("TurnRight"), 1);  // the outer left rail only leads to the middle
  h.RunFor(0.3);
  EXPECT_NEAR(h.Find("Rival")->Position().x, 0.0f, 1e-3f);
  EXPECT_EQ(h.log().Count("OnSwitchRailway triggered with index"), 1);

  // Level with the start of the rails: no rail to move onto.
  h.Find("Rival")->SetPosition({0, 0, 0});
  events.OnObstacleDetected.Raise();
  EXPECT_EQ(h.log().Count("Can't turn"), 1);

  std::vector<float> speeds;
  // Subscribing this late keeps speed changes from the dodges out of the list. The hit from behind
  // must give 2 and the hit from the side 0, in that order.
  events.OnChangeSpeed.Subscribe([&](float v) { speeds.push_back(v); });
  events.OnHitFromBehind.Raise();
  events.OnHitFromSide.Raise();
  EXPECT_EQ(speeds, (std::vector<float>{2.0f, 0.0f}));
}

TEST_F(PlayerAndRivals, CheckerSeesEdgesAndActivationZoneNeedsArmingAndThePlayer) {
  LoadWith(R"({"prefab": "rival", "name": "Rival"},
    {"prefab": "rail_end", "name": "End", "position": [0, 0, 30]},
    {"prefab": "activation_zone", "name": "Zone", "position": [0, 0, 40],
     "overrides": {".": {"EnemyActivationTrigger": {"stickmanEvents": "Rival"}}}},
    {"name": "Intruder", "position": [0, 0, 35], "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]},
    {"name": "Player", "tag": "Player", "position": [0, 0, 35], "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]})");
  auto& rival = Events("Rival");
  // The checker reaches 10 units ahead of the trolley.
  h.Find("Rival")->SetPosition({0, 0, 21});
  // The rail end at z 30 is 9 units ahead of the rival at z 21, within the checker's reach.
  h.Step(2, 0.02f);
  EXPECT_EQ(h.log().Count("FallDown Triggered!"), 1);
  // The signal's line stays as it is; the next one says who fell and why.
  EXPECT_EQ(h.log().IndexOf("Rival fell off the end of its rail"),
            h.log().IndexOf("FallDown Triggered!") + 1);

  // Going back to z 35 and stepping there first lets the physics see the entity outside the zone.
  // Without it a second drive would start at z 40 already and cause no new entry.
  auto drive = [&](const char* name) {
    Entity& e = *h.Find(name);
    e.SetPosition({0, 0, 35});
    h.Step(2, 0.02f);
    e.SetPosition({0, 0, 40});
    h.Step(2, 0.02f);
  };
  drive("Player");
  EXPECT_EQ(h.log().Count("OnActivate!"), 0);  // not armed yet
  rival.OnActivateTrigger.Raise();
  // The intruder has the same body and collider as the player but not the tag, so the zone must
  // tell them apart by more than contact.
  drive("Intruder");
  EXPECT_EQ(h.log().Count("OnActivate!"), 0);
  drive("Player");
  // A second pass activates again: arming is not used up by the first one.
  drive("Player");
  EXPECT_EQ(h.log().Count("OnActivate!"), 2);
}

TEST_F(PlayerAndRivals, KickedRivalRisesFallsAndVanishes) {
  LoadWith(
      R"({"name": "Player"}, {"prefab": "rival", "name": "Rival", "position": [0, 0, 10], "rotation": [0, 90, 0]})");
  h.Step(1, 0.02f);
  Entity& rival = *h.Find("Rival");
  auto* channel = rival.GetComponent<EnemyAnimationEvents>();
  auto* trolley = h.Find("Rival/Trolley")->GetComponent<Rigidbody>();
  auto* stickman = h.Find("Rival/Stickman")->GetComponent<Rigidbody>();
  // Both are read before the kick, because the kick moves and rolls the root and would change what
  // Right returns. With the 90 degree turn, right is world -z, so the rival should land near z 2,
  // which is 10 minus 8.
  const glm::vec3 start = rival.Position();
  const glm::vec3 right = rival.Right();
  channel->OnKickRight.Raise();
  // At 0.4 s the rival is still being moved by the kick, so its trolley is kinematic. By 0.54 s it
  // has landed and physics takes over.
  h.RunFor(0.4, 0.02f);
  EXPECT_TRUE(trolley->IsKinematic());
  h.RunFor(0.14, 0.02f);
  EXPECT_NEAR(glm::distance(rival.Position(), start + 8.0f * right), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::dot(rival.Up(), right), 1.0f, 1e-3f);  // lying on its right side
  EXPECT_FALSE(trolley->IsKinematic());
  EXPECT_TRUE(h.log().Contains("Rival was knocked over"));
  EXPECT_FALSE(h.log().Contains("Rival fell off the end of its rail"));
  // World-axis pushes whatever way the rival faces.
  const glm::vec3 tv = trolley->Velocity() * trolley->mass;
  // The push points to world +z, although the rival was thrown towards -z and faced +x. A push in
  // body axes would show up on another axis.
  EXPECT_NEAR(tv.z, 10.0f, 0.2f);
  const glm::vec3 sv = stickman->Velocity() * stickman->mass;
  EXPECT_NEAR(sv.z, 1.5f, 0.1f);
  // The rival stays for 4.34 s after the kick and must be gone by 4.54 s.
  h.RunFor(3.8, 0.02f);
  EXPECT_TRUE(rival.ActiveSelf());
  h.RunFor(0.2, 0.02f);
  EXPECT_FALSE(rival.ActiveSelf());
}

TEST_F(PlayerAndRivals, ARivalKickedBeforeItsStartNeverRidesOn) {
  for (const char* activation :
       {R"("delayType": "DelayByTime", "delayTime": 1.0)", R"("delayType": "DelayByTrigger")"}) {
    SCOPED_TRACE(activation);
    // SetUp runs once for the whole test, not for each pass of this loop.
    GameStarter::ResetForNewRun();
    // The percent and the position agree: 0.01 of a rail 1000 long is z 10.
    LoadWith(
        R"({"name": "Player"}, {"name": "Rail", "components": [{"type": "RailSpline", "points": [[0, 0, 0], [0, 0, 1000]]}]},
      {"prefab": "rival", "name": "Rival", "position": [0, 0, 10], "overrides": {".": {
        "SplineFollower": {"spline": "Rail", "percent": 0.01}, "SplineProjector": {"spline": "Rail"},
        "EnemyActivation": {)" +
        std::string(activation) + "}}}}");
    h.Step(1, 0.02f);
    Observer& hub = *h.Find("Hub")->GetComponent<Observer>();
    // The scene has no level manager, so the test makes its announcement. It has to come before
    // the start, since racers join the start signal when the level is announced.
    hub.OnLevelManagerLoaded.Raise(1);
    hub.OnStartGame.Raise();
    Entity& rival = *h.Find("Rival");
    rival.GetComponent<EnemyAnimationEvents>()->OnKickFromBehind.Raise();
    h.RunFor(0.6, 0.02f);
    const glm::vec3 thrown = rival.Position();
    Events("Rival").OnActivate.Raise();  // what the activation zone does when the player arrives
    // This brings the time since the start to 1.6 s, so the 1.0 s delay of the first case has also
    // run out. Neither the timer nor the trigger may put the thrown rival back on its rail.
    h.RunFor(1.0, 0.02f);
    EXPECT_FALSE(rival.GetComponent<SplineFollower>()->follow);
    EXPECT_NEAR(glm::distance(rival.Position(), thrown), 0.0f, 1e-4f);
  }
}
