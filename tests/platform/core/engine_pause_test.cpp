#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "support/scene_harness.h"
#include "support/test_component.h"

using namespace sr;
using sr::test::SceneHarness;

namespace {

// Counts what runs, paused and not, and what input it saw.
class PauseProbe : public Component {
 public:
  int updates = 0, pausedUpdates = 0, lateUpdates = 0, fixedUpdates = 0, wakes = 0;
  int touchesSeen = 0, claimedSeen = 0;
  void Update() override {
    ++updates;
    for (const Touch& t : GetEngine().GetInput().Touches()) {
      ++touchesSeen;
      claimedSeen += t.claimedByUI ? 1 : 0;
    }
  }
  void UpdateWhilePaused() override { ++pausedUpdates; }
  void LateUpdate() override { ++lateUpdates; }
  void FixedUpdate() override { ++fixedUpdates; }
  Routine Wait(double s) {
    co_await WaitSeconds(s);
    ++wakes;
  }
  Routine WaitForPhysics() {
    co_await NextPhysicsStep();
    ++wakes;
  }
};

}  // namespace

SR_TEST_COMPONENT(PauseProbe)

class EnginePauseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The buttons are 200 wide and sit 300 to either side of the centre. The tests reach them at x
    // = 240 and x = 840, with 540 between them on neither.
    h.LoadScene(R"({"entities": [
      {"name": "P", "components": [{"type": "PauseProbe"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Claiming", "components": [{"type": "RectTransform", "anchoredPosition": [-300, 0], "sizeDelta": [200, 200]},
                                            {"type": "Button", "claimsTouch": true}]},
        {"name": "Plain", "components": [{"type": "RectTransform", "anchoredPosition": [300, 0], "sizeDelta": [200, 200]},
                                         {"type": "Button"}]}]}
    ]})");
    h.Step();
    probe = h.Find("P")->GetComponent<PauseProbe>();
    h.Find("Canvas/Claiming")->GetComponent<Button>()->listeners.push_back([this] { ++claimingClicks; });
  }
  SceneHarness h;
  PauseProbe* probe = nullptr;
  int claimingClicks = 0;
};

TEST_F(EnginePauseTest, TimeStandsStillWhileMenusAndButtonsStillRun) {
  probe->StartCoroutine(probe->Wait(0.5));
  const double before = h.engine().Time().time;
  const int updates = probe->updates, late = probe->lateUpdates, fixed = probe->fixedUpdates;
  h.engine().SetPaused(true);
  h.RunFor(2.0);
  EXPECT_EQ(h.engine().Time().time, before);
  EXPECT_NEAR(h.engine().Time().unscaledTime, before + 2.0, 0.02);
  EXPECT_EQ(probe->updates, updates);
  EXPECT_EQ(probe->lateUpdates, late);
  EXPECT_EQ(probe->fixedUpdates, fixed);
  EXPECT_EQ(probe->wakes, 0);
  // Two seconds at 60 frames a second are 120 frames; one is allowed for rounding.
  EXPECT_GE(probe->pausedUpdates, 119);

  // Buttons still click, and what the fingers did is not handed to the game after the pause.
  h.Tap({240, 960});
  EXPECT_EQ(claimingClicks, 1);
  // This finger goes down during the pause and is still down when play resumes, yet Update must
  // not see it.
  h.Touch(0, TouchPhase::Began, {100, 100});
  h.Step();
  h.engine().SetPaused(false);
  h.Step();
  EXPECT_EQ(probe->touchesSeen, 0);
  h.RunFor(0.5);
  EXPECT_EQ(probe->wakes, 1);
  // Only the single step after the pause and the half second count; the two paused seconds are
  // absent.
  EXPECT_NEAR(h.engine().Time().time, before + 0.5 + 1.0 / 60, 0.02);
}

// A menu opened during the pause starts and runs in the paused frames.
TEST_F(EnginePauseTest, AComponentMadeDuringThePauseStartsAndRunsPaused) {
  h.engine().SetPaused(true);
  auto* menu = h.engine().CreateEntity("Menu").AddComponent<PauseProbe>();
  h.Step(3);
  EXPECT_EQ(menu->pausedUpdates, 3);
  EXPECT_EQ(menu->updates, 0);
}

TEST_F(EnginePauseTest, ATouchIsClaimedFromStartToEndOnlyByAButtonThatClaimsIt) {
  // Down on the claiming button, dragged off it: every phase is marked, and the drag clicks nothing.
  h.Touch(3, TouchPhase::Began, {240, 960});
  h.Step();
  h.Touch(3, TouchPhase::Moved, {540, 960});
  h.Step();
  h.Touch(3, TouchPhase::Ended, {840, 960});
  h.Step();
  // One touch per frame for three frames: began, moved, ended.
  EXPECT_EQ(probe->touchesSeen, 3);
  EXPECT_EQ(probe->claimedSeen, 3);
  EXPECT_EQ(claimingClicks, 0);

  // The same finger down on the plain button, or on nothing, is nobody's.
  h.Tap({840, 960});
  // The swipe ends on the claiming button but starts on empty canvas, and where a touch starts
  // decides whether it is claimed.
  h.Swipe({540, 200}, {240, 960});
  EXPECT_EQ(probe->touchesSeen, 7);
  EXPECT_EQ(probe->claimedSeen, 3);
}

// Physics runs in whole steps of 0.02 s of game time, as many as have built up, a part step carried over;
// a routine waiting for the next physics step wakes with it. A frame's clocks say what it ran.
TEST(EngineFrame, RunsTheWholePhysicsStepsThatHaveBuiltUp) {
  SceneHarness h;
  h.LoadScene(R"({"entities": [{"name": "P", "components": [{"type": "PauseProbe"}]}]})");
  h.Step(1, 0.0f);  // started, with no time built up
  PauseProbe* probe = h.Find("P")->GetComponent<PauseProbe>();
  const struct {
    float dt;
    int steps;
  } frames[] = {{0.02f, 1}, {0.05f, 2}, {0.05f, 3}, {0.0199f, 0}, {0.0001f, 1}, {0.1f, 5}};
  for (const auto& f : frames) {
    const int before = probe->fixedUpdates;
    const std::uint64_t physics = h.engine().Time().physicsSteps;
    h.Step(1, f.dt);
    EXPECT_EQ(probe->fixedUpdates - before, f.steps) << f.dt;
    EXPECT_EQ(h.engine().Time().physicsSteps - physics, static_cast<std::uint64_t>(f.steps)) << f.dt;
    EXPECT_EQ(h.engine().Time().deltaTime, f.dt);
  }
  EXPECT_NEAR(h.engine().Time().fixedTime, 12 * 0.02, 1e-6);

  probe->StartCoroutine(probe->WaitForPhysics());
  h.Step(1, 0.01f);
  EXPECT_EQ(probe->wakes, 0) << "no physics step in this frame";
  h.Step(1, 0.01f);
  EXPECT_EQ(probe->wakes, 1);

  // Paused, the frame runs no step and its game delta is nothing; the unscaled one is the frame's.
  h.engine().SetPaused(true);
  const int before = probe->fixedUpdates;
  const std::uint64_t frameCount = h.engine().Time().frameCount;
  h.Step(1, 0.05f);
  EXPECT_EQ(probe->fixedUpdates, before);
  EXPECT_EQ(h.engine().Time().deltaTime, 0.0f);
  EXPECT_EQ(h.engine().Time().unscaledDeltaTime, 0.05f);
  EXPECT_EQ(h.engine().Time().frameCount, frameCount) << "a paused frame is no game frame";
}
