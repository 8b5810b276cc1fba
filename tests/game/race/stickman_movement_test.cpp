#include "game/racer/stickman_movement.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/core/game_starter.h"
#include "game/core/observer.h"
#include "game/racer/stickman_events.h"
#include "support/scene_harness.h"

using sr::test::SceneHarness;

namespace {

// A hub, the game state, a long straight rail and one racer whose follower does not move its entity,
// so that a test sets the racer's height itself.
std::string Race(float start, float limit, float step, const std::string& rivalActivation = "") {
  std::string racer =
      rivalActivation.empty()
          ? R"({"name": "Player", "components": [{"type": "StickmanEvents"}, {"type": "PlayerManager"},)"
          : R"({"name": "Rival", "components": [{"type": "StickmanEvents"}, )" + rivalActivation + ",";
  return R"({"entities": [
    {"name": "Hub", "components": [{"type": "Observer"}, {"type": "GameStarter"}]},
    {"name": "Rail", "components": [{"type": "RailSpline", "points": [[0, 0, 0], [0, 0, 10000]]}]},
    )" + racer +
         R"(
      {"type": "SplineFollower", "spline": "Rail", "applyPositionX": false, "applyPositionY": false,
       "applyPositionZ": false, "applyRotation": false},
      {"type": "StickmanMovement", "startMovementSpeed": )" +
         std::to_string(start) + R"(, "limitMovementSpeed": )" + std::to_string(limit) +
         R"(, "forwardSpeedStep": )" + std::to_string(step) + R"(}]}
  ]})";
}

class StickmanMovementTest : public ::testing::Test {
 protected:
  void SetUp() override { GameStarter::ResetForNewRun(); }
  void TearDown() override { GameStarter::ResetForNewRun(); }
  void Load(const std::string& scene, const char* racerName = "Player") {
    h->LoadScene(scene);
    racer = h->Find(racerName);
    events = racer->GetComponent<StickmanEvents>();
    movement = racer->GetComponent<StickmanMovement>();
    follower = racer->GetComponent<sr::SplineFollower>();
    events->OnHighSpeedReached.Subscribe([this] { ++high; });
    events->OnSlowSpeed.Subscribe([this] { ++slow; });
    h->Step(1, kDt);
  }
  // What the level manager and the start button do.
  void StartRace() {
    Observer::Instance()->OnLevelManagerLoaded.Raise(1);
    Observer::Instance()->OnStartGame.Raise();
  }
  // Runs to just after the next speed update (the first 0.2 s after the start, then every 0.1 s).
  void NextUpdate() { h->RunFor(updates++ == 0 ? 0.2 : 0.1, kDt); }

  static constexpr float kDt = 0.02f;
  std::unique_ptr<SceneHarness> h = std::make_unique<SceneHarness>();
  sr::Entity* racer = nullptr;
  StickmanEvents* events = nullptr;
  StickmanMovement* movement = nullptr;
  sr::SplineFollower* follower = nullptr;
  int updates = 0, high = 0, slow = 0;
};

}  // namespace

TEST_F(StickmanMovementTest, StandsAtItsStartSpeedUntilTheRaceStarts) {
  Load(Race(5, 30, 0));
  EXPECT_FALSE(follower->follow);
  EXPECT_FLOAT_EQ(follower->followSpeed, 5);
  h->RunFor(0.5, kDt);
  EXPECT_FALSE(follower->follow);
  EXPECT_EQ(high + slow, 0);
  StartRace();
  EXPECT_TRUE(follower->follow);
  h->RunFor(0.15, kDt);
  EXPECT_FLOAT_EQ(follower->followSpeed, 5);  // no update before 0.2 s
}

TEST_F(StickmanMovementTest, SpeedBuildsByStepAndSlopeBetweenTheFloorAndTheLimit) {
  struct Case {
    const char* name;
    float start, limit, step;
    std::vector<float> heights;  // set before each update
    std::vector<float> speeds;   // after each update
  };
  const Case cases[] = {
      {"floor of 12 on flat ground", 5, 30, 0, {0, 0}, {12, 12}},
      {"step up to the limit", 12, 20, 3, {0, 0, 0, 0}, {15, 18, 20, 20}},
      {"limit below 12: floor, then limit", 5, 10, 0, {0, 0}, {12, 10}},
      {"limit tested first", 9, 10, 2, {0}, {10}},
      // 0.04 per update is counted at the third update, once the drop since the last count reaches 0.1.
      {"gentle downhill", 12, 100, 1, {-0.04f, -0.08f, -0.12f, -0.16f}, {13, 14, 16.5f, 17.5f}},
      {"uphill slows, never below 12", 14, 100, 1, {0.1f, 0.2f}, {12.8f, 12}},
  };
  for (const Case& c : cases) {
    SetUp();
    h.reset();
    h = std::make_unique<SceneHarness>();
    updates = 0;
    Load(Race(c.start, c.limit, c.step));
    StartRace();
    for (size_t i = 0; i < c.speeds.size(); ++i) {
      racer->SetPosition({0, c.heights[i], 0});
      NextUpdate();
      EXPECT_FLOAT_EQ(movement->CurrentMovementSpeed(), c.speeds[i]) << c.name << " #" << i;
      EXPECT_FLOAT_EQ(follower->followSpeed, c.speeds[i]) << c.name << " #" << i;
    }
  }
}

TEST_F(StickmanMovementTest, MultiplierAndOutsideSpeedsApplyAtOnceAndStayOutOfTheClamp) {
  Load(Race(12, 20, 0));
  StartRace();
  NextUpdate();
  events->OnMultiplySpeed.Raise(3.0f);
  EXPECT_FLOAT_EQ(follower->followSpeed, 36);  // above the limit: the multiplier is not clamped
  NextUpdate();
  EXPECT_FLOAT_EQ(follower->followSpeed, 36);
  // The base speed decides fast or slow, not the multiplied one.
  slow = high = 0;
  h->Step(5, kDt);
  EXPECT_EQ(slow, 5);
  EXPECT_EQ(high, 0);

  events->OnMultiplySpeed.Raise(1.0f);
  events->OnChangeSpeed.Raise(2.0f);  // a wall
  EXPECT_FLOAT_EQ(follower->followSpeed, 2);
  NextUpdate();
  EXPECT_FLOAT_EQ(follower->followSpeed, 12);

  events->OnChangeSpeed.Raise(15.0f);  // exactly the limit minus 5 counts as fast
  slow = high = 0;
  h->Step(4, kDt);
  EXPECT_EQ(high, 4);
  EXPECT_EQ(slow, 0);
}

TEST_F(StickmanMovementTest, AfterTheRaceEndsTheRacerCoastsWithoutSignals) {
  Load(Race(12, 30, 1));
  StartRace();
  NextUpdate();
  Observer::Instance()->CallOnWinLevel();
  NextUpdate();  // the update after the running wait is still applied
  float coasting = follower->followSpeed;
  high = slow = 0;
  h->RunFor(1.0, kDt);
  EXPECT_FLOAT_EQ(follower->followSpeed, coasting);
  EXPECT_TRUE(follower->follow);
  EXPECT_EQ(high + slow, 0);
}

TEST_F(StickmanMovementTest, RailEndStopsForGood) {
  Load(Race(12, 30, 1));
  StartRace();
  NextUpdate();
  events->OnRailwayEnd.Raise();
  EXPECT_FALSE(follower->follow);
  EXPECT_FLOAT_EQ(follower->followSpeed, 0);
  h->RunFor(1.0, kDt);
  events->OnMultiplySpeed.Raise(1.5f);
  EXPECT_FLOAT_EQ(follower->followSpeed, 0);
  EXPECT_FLOAT_EQ(movement->CurrentMovementSpeed(), 0);
  EXPECT_FALSE(follower->follow);
}

TEST_F(StickmanMovementTest, RivalsStartByTheirActivationRule) {
  struct Case {
    const char* activation;
    double before, after;  // seconds after the start at which it still stands / rides
  };
  const Case cases[] = {
      {R"({"type": "EnemyActivation"})", -1, 0},
      {R"({"type": "EnemyActivation", "delayType": "DelayByTime", "delayTime": 0.5})", 0.44, 0.52},
  };
  for (const Case& c : cases) {
    h.reset();
    h = std::make_unique<SceneHarness>();
    GameStarter::ResetForNewRun();
    Load(Race(12, 30, 0, c.activation), "Rival");
    StartRace();
    double t0 = h->engine().Time().time;
    if (c.before >= 0) {
      h->RunFor(c.before, kDt);
      EXPECT_FALSE(follower->follow) << c.activation;
      h->RunFor(t0 + c.after - h->engine().Time().time, kDt);
    }
    EXPECT_TRUE(follower->follow) << c.activation;
  }
}

TEST_F(StickmanMovementTest, TriggeredRivalArmsItsTriggerAndEveryActivateStartsABuildUp) {
  Load(Race(12, 100, 1, R"({"type": "EnemyActivation", "delayType": "DelayByTrigger"})"), "Rival");
  StartRace();
  EXPECT_TRUE(h->log().Contains("OnActivateTrigger!"));
  h->RunFor(1.0, kDt);
  EXPECT_FALSE(follower->follow);

  events->OnActivate.Raise();
  events->OnActivate.Raise();  // a second build-up runs beside the first
  EXPECT_TRUE(follower->follow);
  h->RunFor(0.2, kDt);
  EXPECT_FLOAT_EQ(movement->CurrentMovementSpeed(), 14);
  // A rail end stops both of them.
  events->OnRailwayEnd.Raise();
  h->RunFor(0.5, kDt);
  EXPECT_FLOAT_EQ(movement->CurrentMovementSpeed(), 0);
  EXPECT_FLOAT_EQ(follower->followSpeed, 0);
}
