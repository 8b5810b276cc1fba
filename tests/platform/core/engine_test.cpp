#include <gtest/gtest.h>

#include "platform/audio/mixer.h"
#include "platform/core/signal.h"
#include "platform/ui/ui_system.h"
#include "support/scene_harness.h"
#include "support/test_component.h"

using namespace sr;
using sr::test::SceneHarness;

namespace {

// Null outside EngineTest. Record then drops the event, which lets components run or be destroyed
// when no list exists.
std::vector<std::string>* gEvents = nullptr;
void Record(const std::string& e) {
  if (gEvents) gEvents->push_back(e);
}

class Probe : public Component {
 public:
  std::string label = "probe";
  Ref<Entity> other;
  int updates = 0;
  void Awake() override { Record(label + ".Awake"); }
  void OnEnable() override { Record(label + ".OnEnable"); }
  void Start() override { Record(label + ".Start"); }
  void Update() override { ++updates; }
  void OnDisable() override { Record(label + ".OnDisable"); }
  // Being destroyed, it is no longer active and enabled: its own hooks see it as gone.
  void OnDestroy() override {
    Record(label + (IsActiveAndEnabled() ? ".OnDestroy while enabled" : ".OnDestroy"));
  }
  static void Reflect(TypeBuilder<Probe>& b) {
    b.Field("label", &Probe::label).Field("other", &Probe::other);
  }
};

// It has no Update of its own, so it also serves as the quiet behaviour in the update order test.
class Waiter : public Component {
 public:
  std::vector<double> wakeTimes;
  Routine Wait(double s) {
    co_await WaitSeconds(s);
    wakeTimes.push_back(GetEngine().Time().time);
  }
  Routine Frames() {
    co_await NextFrame();
    wakeTimes.push_back(GetEngine().Time().time);
  }
};

// Says it ran, and on one frame switches another entity on or off.
class FrameSwitcher : public Component {
 public:
  std::string label;
  // The default of -1 matches no frame, so a component without this field only records its label.
  int atFrame = -1;
  Ref<Entity> other;
  void Update() override {
    // Recorded before the switch, so the label still appears in the frame in which the component
    // acts.
    Record(label);
    if (static_cast<int>(GetEngine().Time().frameCount) == atFrame)
      if (Entity* e = other.Get()) e->SetActive(!e->ActiveSelf());
  }
  static void Reflect(TypeBuilder<FrameSwitcher>& b) {
    b.Field("label", &FrameSwitcher::label)
        .Field("atFrame", &FrameSwitcher::atFrame)
        .Field("other", &FrameSwitcher::other);
  }
};

// A system of the tests' own: counts the engines it is made for and the frames whose input it is told of.
class CountingSystem final : public EngineSystem {
 public:
  explicit CountingSystem(Engine& engine) : engine(&engine) { ++made; }
  void AfterInput(Engine& e) override { inputs += &e == engine ? 1 : 1000; }
  static inline int made = 0;
  Engine* engine;
  int inputs = 0;
};
class NeverRegisteredSystem final : public EngineSystem {};

// From its Awake, switches on the component after it on its entity.
class EnablesTheNext : public Component {
 public:
  void Awake() override {
    if (auto* next = GetEntity().GetComponent<Probe>()) next->SetEnabled(true);
  }
};

// Starts its routines from its first Update, as the game's components do mid-frame.
class StartsInUpdate : public Component {
 public:
  uint64_t startedInFrame = 0;
  double startedAt = 0;
  std::vector<uint64_t> nextFrameWoke;
  std::vector<double> secondsWoke;
  void Update() override {
    if (startedInFrame) return;
    startedInFrame = GetEngine().Time().frameCount;
    startedAt = GetEngine().Time().time;
    StartCoroutine(Next());
    StartCoroutine(Later());
  }
  Routine Next() {
    co_await NextFrame();
    nextFrameWoke.push_back(GetEngine().Time().frameCount);
  }
  Routine Later() {
    co_await WaitSeconds(0.1);
    secondsWoke.push_back(GetEngine().Time().time);
  }
};

}  // namespace

SR_TEST_COMPONENT(Probe)
SR_TEST_COMPONENT(EnablesTheNext)
SR_TEST_COMPONENT(Waiter)
SR_TEST_COMPONENT(FrameSwitcher)

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { gEvents = &events; }
  // The harness is destroyed with the fixture, after this point. With the pointer cleared,
  // callbacks from that teardown are not recorded.
  void TearDown() override { gEvents = nullptr; }
  std::vector<std::string> events;
  SceneHarness h;
};

TEST_F(EngineTest, EveryAwakeAndEnableOfALoadRunsBeforeAnyStart) {
  h.LoadScene(R"({"entities": [
    {"name": "A", "components": [{"type": "Probe", "label": "a"}],
     "children": [{"name": "B", "components": [{"type": "Probe", "label": "b"}]}]},
    {"name": "C", "active": false, "components": [{"type": "Probe", "label": "c"}]}
  ]})");
  // Parents come before children, and each component is enabled right after it wakes. Nothing from
  // "c" appears, because its entity is inactive.
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  h.Step();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "b.Start");
  // The inactive entity's component wakes at its first activation.
  events.clear();
  h.Find("C")->SetActive(true);
  // Both callbacks run inside SetActive, without a frame in between; Start is not among them yet.
  EXPECT_EQ(events, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

TEST_F(EngineTest, DeactivatingAParentDisablesChildrenAndStopsTheirRoutines) {
  h.LoadScene(
      R"({"entities": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Waiter"}]}]}]})");
  auto* waiter = h.Find("A/B")->GetComponent<Waiter>();
  waiter->StartCoroutine(waiter->Wait(0.1));
  EXPECT_EQ(h.engine().Routines().LiveCount(), 1u);
  h.Find("A")->SetActive(false);
  // The routine is dropped at once, not at the next frame. The run below lasts longer than its 0.1
  // s wait to show that it does not wake later.
  EXPECT_EQ(h.engine().Routines().LiveCount(), 0u);
  h.RunFor(0.5);
  EXPECT_TRUE(waiter->wakeTimes.empty());
}

TEST_F(EngineTest, DeactivatingSkipsInactiveBranchesButReachesTheirSiblings) {
  // "Off" stands before "On", so a walk that stopped at the inactive child instead of passing over
  // it would miss its sibling.
  h.LoadScene(R"({"entities": [{"name": "Root", "children": [
    {"name": "Off", "active": false, "components": [{"type": "Probe", "label": "off"}]},
    {"name": "On", "components": [{"type": "Probe", "label": "on"}]}]}]})");
  events.clear();
  h.Find("Root")->SetActive(false);
  EXPECT_EQ(events, (std::vector<std::string>{"on.OnDisable"}));
  h.LoadScene(R"({"entities": []})", "empty.json");  // unloading must not touch freed components
  h.Step();
}

TEST_F(EngineTest, UpdatesRunInEnableOrderAsBehavioursComeAndGoAmongQuietOnes) {
  // Quiet behaviours (no Update of their own) between the others are left out after their first frame;
  // whoever is switched off is not called, and whoever is switched on joins at the end from the next frame.
  h.LoadScene(R"({"entities": [
    {"name": "A", "components": [{"type": "Waiter"}, {"type": "FrameSwitcher", "label": "a", "atFrame": 2,
                                  "other": "D"}, {"type": "Waiter"}]},
    {"name": "B", "components": [{"type": "Waiter"}, {"type": "Waiter"}]},
    {"name": "C", "components": [{"type": "FrameSwitcher", "label": "c", "atFrame": 3, "other": "E"},
                                 {"type": "Waiter"}]},
    {"name": "D", "components": [{"type": "FrameSwitcher", "label": "d", "atFrame": 6, "other": "D2"}]},
    {"name": "D2", "components": [{"type": "Waiter"}, {"type": "FrameSwitcher", "label": "d2"}]},
    {"name": "E", "active": false, "components": [{"type": "FrameSwitcher", "label": "e", "atFrame": 5,
                                                   "other": "D"}]}
  ]})");
  std::vector<std::string> frames;
  for (int frame = 1; frame <= 7; ++frame) {
    events.clear();
    h.Step();
    std::string order;
    // Lifecycle events contain a dot and the switchers' labels do not, which leaves just the
    // update order.
    for (const std::string& e : events)
      if (e.find('.') == std::string::npos) order += e + " ";
    frames.push_back(order);
  }
  // In frame 2 "a" switches D off before its turn, so "d" is missing at once. In frame 3 "c"
  // switches E on, and "e" runs from frame 4. In frame 5 "e" switches D back on, and "d" returns
  // in frame 6 at the end, not in its old place. It then switches D2 off, which has already run,
  // so "d2" is missing only from frame 7.
  EXPECT_EQ(frames, (std::vector<std::string>{"a c d d2 ", "a c d2 ", "a c d2 ", "a c d2 e ", "a c d2 e ",
                                              "a c d2 e d ", "a c e d "}));
}

TEST_F(EngineTest, WaitsResumeOnTimeAndNeverInTheFrameThatStartedThem) {
  h.LoadScene(R"({"entities": [{"name": "W", "components": [{"type": "Waiter"}]}]})");
  auto* waiter = h.Find("W")->GetComponent<Waiter>();
  h.Step(1, 0.05f);  // t = 0.05
  // Started at 0.05, this wait is due at 0.15. It is started first but wakes second, so waits
  // resume by due time and not by starting order.
  waiter->StartCoroutine(waiter->Wait(0.1));
  waiter->StartCoroutine(waiter->Wait(0.0));
  h.Step(1, 0.05f);  // t = 0.10: the zero wait resumes here, not before
  ASSERT_EQ(waiter->wakeTimes.size(), 1u);
  EXPECT_NEAR(waiter->wakeTimes[0], 0.10, 1e-6);
  h.Step(1, 0.05f);  // t = 0.15: the 0.1 s wait is due despite float rounding
  ASSERT_EQ(waiter->wakeTimes.size(), 2u);
  EXPECT_NEAR(waiter->wakeTimes[1], 0.15, 1e-6);
}

// A routine started in an Update waits from that frame's clock: the next frame is the next one, and 0.1 s
// is 0.1 s after that frame's time.
TEST_F(EngineTest, ARoutineStartedInAnUpdateWaitsFromThatFrame) {
  h.LoadScene(R"({"entities": []})");
  h.Step(5, 0.05f);
  auto* starter = h.engine().CreateEntity("Starter").AddComponent<StartsInUpdate>();
  h.Step(1, 0.05f);
  ASSERT_NE(starter->startedInFrame, 0u);
  EXPECT_TRUE(starter->nextFrameWoke.empty()) << "not in the frame that started it";
  h.Step(1, 0.05f);
  EXPECT_EQ(starter->nextFrameWoke, std::vector<uint64_t>{starter->startedInFrame + 1});
  EXPECT_TRUE(starter->secondsWoke.empty()) << "0.05 s after it began";
  h.Step(1, 0.05f);
  ASSERT_EQ(starter->secondsWoke.size(), 1u);
  EXPECT_NEAR(starter->secondsWoke[0], starter->startedAt + 0.1, 1e-6);
}

// A child destroyed leaves its parent with the children it still has.
TEST_F(EngineTest, ADestroyedChildLeavesItsParentsOtherChildren) {
  h.LoadScene(R"({"entities": [{"name": "A", "children": [{"name": "B"}, {"name": "C"}]}]})");
  h.engine().Destroy(h.Find("A/B"));
  h.Step();
  EXPECT_EQ(h.Find("A/B"), nullptr);
  ASSERT_EQ(h.Find("A")->Children().size(), 1u);
  EXPECT_EQ(h.Find("A")->Children()[0]->Name(), "C");
  h.Find("A")->SetActive(false);  // walks the children that are left
  h.Find("A")->SetActive(true);
  EXPECT_NE(h.Find("A/C"), nullptr);
}

// Enabled by a component before it from that one's Awake, a component still wakes before it is enabled.
TEST_F(EngineTest, AComponentEnabledFromAnEarlierAwakeWakesFirst) {
  h.LoadScene(R"({"entities": [{"name": "E", "components": [{"type": "EnablesTheNext"},
                                                             {"type": "Probe", "label": "b", "enabled": false}]},
                               {"name": "F", "components": [{"type": "Probe", "label": "c", "enabled": false}]}]})");
  // A component switched off in the scene wakes but is not enabled, and does not update.
  EXPECT_EQ(events, (std::vector<std::string>{"b.Awake", "b.OnEnable", "c.Awake"}));
  h.Step(3);
  EXPECT_EQ(h.Find("F")->GetComponent<Probe>()->updates, 0);
}

// The first behaviour of all, switched off, stops updating like any other, and stays off.
TEST_F(EngineTest, TheFirstBehaviourSwitchedOffStopsUpdatingAndStaysOff) {
  h.LoadScene(R"({"entities": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]},
                               {"name": "B", "components": [{"type": "Probe", "label": "b"}]}]})");
  h.Step(2);
  Probe* a = h.Find("A")->GetComponent<Probe>();
  Probe* b = h.Find("B")->GetComponent<Probe>();
  const int aUpdates = a->updates, bUpdates = b->updates;
  a->SetEnabled(false);
  h.Step(3);
  EXPECT_EQ(a->updates, aUpdates);
  EXPECT_EQ(b->updates, bUpdates + 3);
  // It stays switched off when its entity goes off and on again.
  EXPECT_FALSE(a->IsActiveAndEnabled());
  events.clear();
  h.Find("A")->SetActive(false);
  h.Find("A")->SetActive(true);
  h.Step(2);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(a->updates, aUpdates);
  EXPECT_FALSE(a->IsActiveAndEnabled());
}

// What never woke (its entity was never active) is not told it is destroyed, on its own or with its parent.
TEST_F(EngineTest, WhatNeverWokeIsNotToldItIsDestroyed) {
  h.LoadScene(
      R"({"entities": [{"name": "Asleep", "active": false, "components": [{"type": "Probe", "label": "z"}]},
                               {"name": "Parent", "components": [{"type": "Probe", "label": "p"}],
                                "children": [{"name": "Off", "active": false,
                                              "components": [{"type": "Probe", "label": "off"}]}]}]})");
  h.Step();
  events.clear();
  h.engine().Destroy(h.Find("Asleep")->GetComponent<Probe>());
  h.engine().Destroy(h.Find("Parent"));
  h.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy"}));
}

TEST_F(EngineTest, DestroyIsDeferredAndHandlesGoNull) {
  h.LoadScene(R"({"entities": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]}]})");
  Entity* a = h.Find("A");
  Ref<Entity> ref(a);
  Ref<Probe> probe(a->GetComponent<Probe>());
  h.engine().Destroy(a);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  // The entity is freed in this step, so the raw pointer must not be used afterwards; the two Refs
  // turn null instead.
  h.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(probe);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "a.OnDestroy");
}

// Switched off and on again: disabled and enabled each time, woken once; a component destroyed on its own
// is told so once, not again when its scene goes.
TEST_F(EngineTest, AComponentWakesOnceIsEnabledEachTimeAndIsDestroyedOnce) {
  h.LoadScene(R"({"entities": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]},
                               {"name": "B", "components": [{"type": "Probe", "label": "b"}]}]})");
  h.Step();
  events.clear();
  for (int i = 0; i < 2; ++i) {
    h.Find("A")->SetActive(false);
    h.Find("A")->SetActive(true);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"a.OnDisable", "a.OnEnable", "a.OnDisable", "a.OnEnable"}));

  events.clear();
  h.engine().Destroy(h.Find("B")->GetComponent<Probe>());
  h.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"b.OnDisable", "b.OnDestroy"}));
  EXPECT_EQ(h.Find("B")->GetComponent<Probe>(), nullptr);
  events.clear();
  h.LoadScene(R"({"entities": []})", "empty.json");
  EXPECT_EQ(events, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
}

// A scene load asked for in a frame happens at its end, the boot scene (build index 0) as any other.
TEST_F(EngineTest, ALoadAskedForDuringAFrameHappensAtItsEnd) {
  h.LoadScene(R"({"entities": [{"name": "Boot"}]})", "scenes/boot.json");
  h.WriteAsset("scenes/boot.json", R"({"entities": [{"name": "Boot"}]})");
  h.WriteAsset("scenes/one.json", R"({"entities": [{"name": "One"}]})");
  h.WriteAsset("build.json", R"({"scenes": ["scenes/boot.json", "scenes/one.json"]})");
  for (int index : {1, 0}) {
    h.engine().LoadScene(index);
    EXPECT_TRUE(h.engine().HasPendingSceneLoad());
    h.Step();
    EXPECT_FALSE(h.engine().HasPendingSceneLoad());
    ASSERT_NE(h.engine().ActiveScene(), nullptr);
    EXPECT_EQ(h.engine().ActiveScene()->BuildIndex(), index);
    EXPECT_EQ(h.engine().ActiveScene()->Name(), index ? "one" : "boot") << "named after its file";
    EXPECT_NE(h.Find(index ? "One" : "Boot"), nullptr);
  }
}

// An engine made while another runs (a check of a level inside a run) is the current one until it goes.
TEST(EngineNesting, TheEngineBeforeIsCurrentAgainWhenTheInnerOneGoes) {
  EXPECT_EQ(Engine::CurrentOrNull(), nullptr);
  {
    Engine outer{Engine::Options{}};
    EXPECT_EQ(&Engine::Current(), &outer);
    {
      Engine inner{Engine::Options{}};
      EXPECT_EQ(&Engine::Current(), &inner);
      EXPECT_EQ(Log::Current(), &inner.GetLog());
    }
    EXPECT_EQ(&Engine::Current(), &outer);
    EXPECT_EQ(Log::Current(), &outer.GetLog());
  }
  EXPECT_EQ(Engine::CurrentOrNull(), nullptr);
}

TEST_F(EngineTest, ReferencesResolveByPathAndDanglingOnesAreLoadErrors) {
  // A refers to an entity that comes later in the list, so references can be resolved only once
  // the whole scene has been built.
  h.LoadScene(R"({"entities": [
    {"name": "A", "components": [{"type": "Probe", "other": "B/C"}]},
    {"name": "B", "children": [{"name": "C"}]}]})");
  EXPECT_EQ(h.Find("A")->GetComponent<Probe>()->other.Get(), h.Find("B/C"));

  struct Case {
    const char* json;
    // The JSON pointer expected in the error, or null where just the file name is checked.
    const char* where;
  };
  const Case cases[] = {
      {R"({"entities": [{"name": "A", "components": [{"type": "Probe", "other": "Nope"}]}]})",
       "/entities/0/components/0/other"},
      {R"({"entities": [{"name": "A", "components": [{"type": "Nope"}]}]})", "/entities/0/components/0/type"},
      {R"({"entities": [{"name": "A", "components": [{"type": "Probe", "colour": 1}]}]})",
       "/entities/0/components/0/colour"},
      {R"({"entities": [{"name": "A", "components": [{"type": "Probe", "label": 3}]}]})",
       "/entities/0/components/0/label"},
      {R"({"entities": [{"name": "A", "position": [1, 2]}]})", "/entities/0/position"},
      {R"({"entities": [{"name": "A", "position": [1, 2, 1e999]}]})", nullptr},  // the parser refuses it
      {R"({"entities": [{"prefab": "missing"}]})", "/entities/0/prefab"},
  };
  for (const auto& c : cases) {
    try {
      h.LoadScene(c.json, "bad.json");
      // ADD_FAILURE does not return, so one case that loads wrongly does not hide the cases after
      // it.
      ADD_FAILURE() << "loaded: " << c.json;
    } catch (const LoadError& e) {
      EXPECT_EQ(e.File(), "bad.json") << c.json;
      if (c.where) {
        EXPECT_EQ(e.Where(), c.where) << e.what();
      }
    }
  }
  try {
    h.LoadScene("{\"entities\": [\n  {\"name\": }", "broken.json");
    ADD_FAILURE();
  } catch (const LoadError& e) {
    // Text that does not parse has no JSON pointer to report, so the place is given as a line; the
    // faulty brace follows the line break.
    EXPECT_NE(e.Where().find("line 2"), std::string::npos) << e.what();
  }
}

TEST_F(EngineTest, PrefabsInstantiateWithOverridesAndRelativeReferences) {
  h.WriteAsset("prefabs/pair.json",
               R"({"name": "Pair", "components": [{"type": "Probe", "label": "root", "other": "Kid"}],
    "children": [{"name": "Kid", "components": [{"type": "Probe", "label": "kid"}]}]})");
  // Overrides are keyed by child, then component type, then field, and replace the value from the
  // prefab.
  h.LoadScene(R"({"entities": [{"prefab": "pair", "name": "P1", "position": [1, 0, 0],
    "overrides": {"Kid": {"Probe": {"label": "changed"}}}}]})");
  Entity* p1 = h.Find("P1");
  ASSERT_NE(p1, nullptr);
  // "Kid" is looked up from the prefab's root. No such entity exists at the top of the scene, so a
  // lookup from there would fail.
  EXPECT_EQ(p1->GetComponent<Probe>()->other.Get(), h.Find("P1/Kid"));
  EXPECT_EQ(h.Find("P1/Kid")->GetComponent<Probe>()->label, "changed");
  Entity& copy = h.engine().Instantiate(h.engine().Assets().Prefab("pair"));
  // A second instance must refer to its own child, not to the one under P1.
  EXPECT_EQ(copy.GetComponent<Probe>()->other.Get(), copy.FindChild("Kid"));
}

TEST_F(EngineTest, SceneChangeDestroysOldEntitiesButKeepsPersistentOnes) {
  h.LoadScene(R"({"entities": [{"name": "Keep", "components": [{"type": "Probe", "label": "keep"}]},
                               {"name": "Old", "components": [{"type": "Probe", "label": "old"}]},
                               {"name": "Asleep", "active": false, "components": [{"type": "Probe", "label": "asleep"}]}]})");
  h.engine().DontDestroyOnLoad(*h.Find("Keep"));
  Ref<Entity> old(h.Find("Old"));
  events.clear();
  h.LoadScene(R"({"entities": [{"name": "New"}]})", "second.json");
  EXPECT_FALSE(old);
  EXPECT_EQ(h.engine().ActiveScene()->Name(), "second") << "named after its file";
  EXPECT_NE(h.Find("Keep"), nullptr);
  EXPECT_NE(h.engine().FindFirst<Probe>(), nullptr);
  // Switched off, then destroyed; what never woke (its entity was never active) is told nothing.
  EXPECT_EQ(events, (std::vector<std::string>{"old.OnDisable", "old.OnDestroy"}));
}

TEST_F(EngineTest, TweensEaseToTheirTargetAndCompleteOnce) {
  h.LoadScene(R"({"entities": [{"name": "A"}]})");
  Entity* a = h.Find("A");
  int completions = 0;
  h.engine().Tweens().MoveX(*a, -4.0f, 0.15f).OnComplete([&] { ++completions; });
  // Nine steps of 1/60 s make up the 0.15 s. After four of them linear motion would be at about
  // -1.78, so passing -2 shows the easing.
  h.Step(4);
  float mid = a->Position().x;
  EXPECT_LT(mid, -2.0f);  // ease-out: past half way at 4/9 of the time
  EXPECT_GT(mid, -4.0f);
  h.Step(5);
  EXPECT_FLOAT_EQ(a->Position().x, -4.0f);
  EXPECT_EQ(completions, 1);
  h.engine().Tweens().MoveX(*a, 3.0f, 1.0f);
  h.engine().Destroy(a);
  h.Step(2);  // a destroyed target drops its tween without harm
  // The second tween lasts a full second and only two frames have passed, so it is gone because
  // its target is, not because it finished.
  EXPECT_EQ(h.engine().Tweens().ActiveCount(), 0u);
}

TEST_F(EngineTest, ANumberTweenEasesItsOwnersValueAndEndsWithTheOwner) {
  h.LoadScene(R"({"entities": [{"name": "A", "components": [{"type": "Probe"}]}]})");
  auto* probe = h.Find("A")->GetComponent<Probe>();
  float value = 2.0f;
  h.engine().Tweens().Number(*probe, value, -4.0f, 0.15f);
  h.Step(4);
  EXPECT_LT(value, -1.0f);  // ease-out: past half way at 4/9 of the time
  EXPECT_GT(value, -4.0f);
  h.Step(5);
  EXPECT_FLOAT_EQ(value, -4.0f);
  EXPECT_EQ(h.engine().Tweens().ActiveCount(), 0u);
  h.engine().Tweens().Number(*probe, value, 3.0f, 1.0f);
  h.engine().Destroy(probe);
  h.Step();  // destroyed at the end of this frame
  const float whenDestroyed = value;
  h.Step(2);  // the owner gone, the number is left alone
  EXPECT_EQ(h.engine().Tweens().ActiveCount(), 0u);
  EXPECT_FLOAT_EQ(value, whenDestroyed);
}

TEST(EngineSystems, EveryEngineOwnsOneOfEachRegisteredSystemToldOfEachFramesInput) {
  TypeRegistry::Instance().RegisterSystem<CountingSystem>();
  TypeRegistry::Instance().RegisterSystem<CountingSystem>();  // twice: still one each
  const int madeBefore = CountingSystem::made;
  SceneHarness h;
  EXPECT_EQ(CountingSystem::made, madeBefore + 1);
  CountingSystem* counting = h.engine().FindSystem<CountingSystem>();
  ASSERT_NE(counting, nullptr);
  EXPECT_EQ(&h.engine().System<CountingSystem>(), counting);
  EXPECT_EQ(counting->engine, &h.engine());
  h.Step(2);
  h.engine().SetPaused(true);
  h.Step();  // a paused frame still takes its input
  EXPECT_EQ(counting->inputs, 3);
  EXPECT_EQ(h.engine().FindSystem<NeverRegisteredSystem>(), nullptr);
  // The modules' own: the buttons and the mixer.
  EXPECT_NE(h.engine().FindSystem<UISystem>(), nullptr);
  EXPECT_NE(h.engine().FindSystem<Mixer>(), nullptr);
}

TEST(SignalTest, FollowsTheSubscriptionRules) {
  std::vector<int> calls;
  Signal<int> s([&](int) { calls.push_back(0); });  // default subscriber
  auto one = [&](int v) { calls.push_back(v); };
  // Only the address serves as the key; the value is not used.
  static const char keyA = 0;
  s.Subscribe(one, &keyA);
  s.Subscribe([&](int) {
    calls.push_back(99);
    s.Subscribe([&](int) { calls.push_back(7); });  // takes effect from the next raise
  });
  s.Raise(1);
  // The subscriber given to the constructor runs first, the others follow in subscription order.
  EXPECT_EQ(calls, (std::vector<int>{0, 1, 99}));
  calls.clear();
  s.Subscribe(one, &keyA);
  s.Unsubscribe(&keyA);  // removes only the later of the two
  s.Raise(2);
  // If the earlier one had been removed, the 2 would come last, after the 7.
  EXPECT_EQ(calls, (std::vector<int>{0, 2, 99, 7}));

  Signal<int> copy;
  copy.Subscribe(s);  // a copy: later changes of s do not reach it
  s.Subscribe([&](int) { calls.push_back(-1); });
  calls.clear();
  copy.Raise(3);
  // Two raises have added two subscribers that push 7, so the calls are 0, 3, 99, 7, 7. The 99
  // handler holds a reference to s, so the one it adds now goes to s and not to the copy.
  EXPECT_EQ(calls.size(), 5u);  // default, one, 99 (+ a new 7 subscription), 7
}

TEST(SignalTest, SkipsDestroyedReceivers) {
  SceneHarness h;
  h.LoadScene(R"({"entities": [{"name": "A", "components": [{"type": "Probe"}]}]})");
  Probe* p = h.Find("A")->GetComponent<Probe>();
  Signal<> s;
  int calls = 0;
  // The third argument ties the subscription to the life of the component.
  s.Subscribe([&] { ++calls; }, nullptr, p);
  h.engine().Destroy(h.Find("A"));
  // Destruction is deferred to the end of the frame, so without this step the receiver would still
  // be alive when the signal is raised.
  h.Step();
  s.Raise();
  EXPECT_EQ(calls, 0);
}
