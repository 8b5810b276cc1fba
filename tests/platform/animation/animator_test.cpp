/*
 * Tests the Animator on a single entity whose controller is named in the scene JSON. Parameters
 * set by hash are acted on when the harness steps, while Play and CrossFadeInFixedTime name a
 * state directly; the state name, time in state and entry count show what happened. Most tests use
 * the project's own controllers with a harness built with true, and one writes broken definitions
 * to check the load error.
 */
#include "platform/animation/animator.h"

#include <gtest/gtest.h>

#include "support/scene_harness.h"

using sr::Animator;
using sr::test::SceneHarness;

namespace {

const int kTeeter = Animator::StringToHash("isTeeter");
const int kDie = Animator::StringToHash("Die");

// The pointer belongs to the scene held by the harness, so it is good only as long as that scene
// is loaded.
Animator* LoadAnimated(SceneHarness& h, const std::string& controller) {
  h.LoadScene(R"({"entities": [{"name": "Actor", "components": [{"type": "Animator", "controller": ")" +
              controller + R"("}]}]})");
  return h.Find("Actor")->GetComponent<Animator>();
}

bool LogHas(SceneHarness& h, const std::string& part) {
  for (const auto& text : h.log().Texts())
    if (text.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(AnimatorTest, HashIsFnv1aSoStoredConstantsStayValid) {
  // The static_assert also requires the hash to work at compile time. The casts are needed because
  // these unsigned values are larger than the largest int.
  static_assert(Animator::StringToHash("") == static_cast<int>(0x811c9dc5u));
  EXPECT_EQ(Animator::StringToHash("a"), static_cast<int>(0xe40c292cu));
  EXPECT_NE(Animator::StringToHash("isTeeter"), Animator::StringToHash("isRaiseHands"));
}

TEST(AnimatorTest, BoolsSwitchStatesBothWaysAndStateTimeRestarts) {
  SceneHarness h(true);
  Animator* a = LoadAnimated(h, "player_stickman");
  EXPECT_EQ(a->CurrentStateName(), "Ride");
  EXPECT_EQ(a->CurrentClip(), "stickman_ride");
  h.RunFor(0.5);
  EXPECT_NEAR(a->CurrentStateTime(), 0.5f, 0.02f);

  a->SetBool(kTeeter, true);
  EXPECT_TRUE(a->GetBool(kTeeter));
  // Setting the bool only stores it; the step evaluates the transitions.
  h.Step();
  EXPECT_EQ(a->CurrentStateName(), "Teeter");
  // The time was about 0.5 before, so a value this small shows that it started over.
  EXPECT_LT(a->CurrentStateTime(), 0.02f);
  a->SetBool(kTeeter, false);
  h.Step();
  EXPECT_EQ(a->CurrentStateName(), "Ride");
}

TEST(AnimatorTest, TriggerIsConsumedByTheTransitionItFires) {
  SceneHarness h(true);
  Animator* a = LoadAnimated(h, "rival_stickman");
  a->SetTrigger(kDie);
  EXPECT_TRUE(a->IsTriggerSet(kDie));
  h.Step();
  EXPECT_EQ(a->CurrentStateName(), "Death");
  EXPECT_FALSE(a->IsTriggerSet(kDie));

  // A trigger nothing uses stays set (any -> Death does not re-enter Death) until it fires or is reset.
  a->SetTrigger(kDie);
  h.Step();
  EXPECT_TRUE(a->IsTriggerSet(kDie));
  // Left set, the trigger would take the any -> Death transition again as soon as Play has moved
  // the animator to Ride.
  a->ResetTrigger(kDie);
  a->Play("Ride");
  h.Step();
  EXPECT_EQ(a->CurrentStateName(), "Ride");
}

TEST(AnimatorTest, ImmediateSwitchRestartsAStateAndExitTimeReturns) {
  SceneHarness h(true);
  Animator* a = LoadAnimated(h, "stimulation_text");
  EXPECT_EQ(a->CurrentStateName(), "Hidden");
  a->CrossFadeInFixedTime("PerfectAnim", 0, 0, 0, 0);
  // No step has run since the call, so with zero times the switch happens inside it.
  EXPECT_EQ(a->CurrentStateName(), "PerfectAnim");
  h.RunFor(0.3);
  // The state keeps its name when it restarts, so the entry count is what reveals the second
  // entry.
  int entries = a->StateEntries();
  a->CrossFadeInFixedTime("PerfectAnim", 0, 0, 0, 0);
  EXPECT_EQ(a->StateEntries(), entries + 1);
  EXPECT_EQ(a->CurrentStateTime(), 0.0f);
  // The pop lasts 0.7 s, then the text hides again.
  h.RunFor(0.6);
  // Only 0.6 s have passed since the restart. Counted from the first entry it would be 0.9 s, and
  // the text would be hidden already.
  EXPECT_EQ(a->CurrentStateName(), "PerfectAnim");
  h.RunFor(0.2);
  EXPECT_EQ(a->CurrentStateName(), "Hidden");
}

TEST(AnimatorTest, UnknownStateIsReportedAndHarmless) {
  SceneHarness h(true);
  Animator* a = LoadAnimated(h, "nitro");
  a->Play("NoSuchState");
  EXPECT_TRUE(h.log().Contains("Animator on Actor: no state NoSuchState"));
  // The failed call leaves the current state as it was.
  EXPECT_EQ(a->CurrentStateName(), "Spin");
}

// A definition that is missing or names what it does not declare fails the scene that uses it, naming
// the definition's file and place; nothing of the scene is left.
TEST(AnimatorTest, BrokenDefinitionFailsTheSceneLoad) {
  struct Case {
    const char* definition;  // null: no file at all
    // A part of the message to look for, not the whole text.
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, "animators/broken.json"},
      {R"({"states": [{"name": "A"}], "defaultState": "B"})",
       "animators/broken.json: at /defaultState: no state \"B\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "C", "exitTime": 1}]})",
       "animators/broken.json: at /transitions/0/to: no state \"C\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A", "conditions": [{"parameter": "go"}]}]})",
       "at /transitions/0/conditions/0/parameter: no parameter \"go\""},
      {R"({"states": [{"name": "A", "length": "long"}]})", "animators/broken.json: at /states/0/length"},
  };
  for (const Case& c : cases) {
    // A new harness for each case, so that no definition is left over for the case that has no
    // file.
    SceneHarness h;
    if (c.definition) h.WriteAsset("animators/broken.json", c.definition);
    try {
      LoadAnimated(h, "broken");
      // This failure does not end the test, so the remaining cases still run.
      ADD_FAILURE() << "loaded: " << (c.definition ? c.definition : "(no file)");
    } catch (const sr::LoadError& e) {
      // The message is checked in three parts: it begins with the scene file and entity, it
      // contains the place in the scene that names the controller, and it contains the fault in
      // the definition.
      EXPECT_EQ(std::string(e.what()).rfind("test_scene.json: Actor: ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find("(at /entities/0/components/0/controller)"), std::string::npos)
          << e.what();
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
    EXPECT_EQ(h.Find("Actor"), nullptr);
  }
}

TEST(AnimatorTest, EveryProjectDefinitionLoadsWithItsStates) {
  struct Case {
    const char* controller;
    // A definition may hold more states than are listed; stimulation_text, for one, also has
    // Hidden.
    std::vector<const char*> states;
  };
  const Case cases[] = {
      {"player_stickman", {"Ride", "Teeter", "RaiseHands", "Death"}},
      {"rival_stickman", {"Ride", "Death"}},
      {"nitro", {"Spin", "Vanish"}},
      {"stimulation_text", {"GoodAnim", "PerfectAnim", "InsaneAnim"}},
      {"damage_text", {"DamageAnim"}},
      {"stage_point", {"StageComplete"}},
  };
  for (const Case& c : cases) {
    SceneHarness h(true);
    Animator* a = LoadAnimated(h, c.controller);
    for (const char* state : c.states) EXPECT_TRUE(a->HasState(state)) << c.controller << " " << state;
    // Complaints by the component begin with its type name, as in the unknown state test, so none
    // may appear here.
    EXPECT_FALSE(LogHas(h, "Animator")) << c.controller;
  }
}

TEST(AnimatorTest, NitroVanishesOnItsTrigger) {
  SceneHarness h(true);
  Animator* a = LoadAnimated(h, "nitro");
  a->SetTrigger(Animator::StringToHash("OnDestroy"));
  // One step is enough for the trigger to move the animator from Spin to Vanish, and the clip
  // changes along with the state.
  h.Step();
  EXPECT_EQ(a->CurrentStateName(), "Vanish");
  EXPECT_EQ(a->CurrentClip(), "pickup_vanish");
}
