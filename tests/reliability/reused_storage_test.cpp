// Storage that a race reuses instead of allocating: the buffer that (de)activation walks share when hooks
// switch other subtrees on and off in the middle of a walk, and routine frames that come back from the pool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scene_harness.h"
#include "support/test_component.h"

using sr::test::SceneHarness;

namespace {

std::vector<std::string>* gWalk = nullptr;

// Switches another entity on or off from its own OnEnable / OnDisable: a walk inside a walk.
class Switcher : public sr::Component {
 public:
  std::string label;
  sr::Ref<sr::Entity> onEnableActivate;
  sr::Ref<sr::Entity> onDisableDeactivate;
  void OnEnable() override {
    if (gWalk) gWalk->push_back(label + "+");
    if (sr::Entity* e = onEnableActivate.Get()) e->SetActive(true);
  }
  void OnDisable() override {
    if (gWalk) gWalk->push_back(label + "-");
    if (sr::Entity* e = onDisableDeactivate.Get()) e->SetActive(false);
  }
  static void Reflect(sr::TypeBuilder<Switcher>& b) {
    b.Field("label", &Switcher::label)
        .Field("onEnableActivate", &Switcher::onEnableActivate)
        .Field("onDisableDeactivate", &Switcher::onDisableDeactivate);
  }
};

// Routines of different frame sizes, each adding what it carries once it wakes.
class Counter : public sr::Component {
 public:
  long total = 0;
  sr::Routine Small(int n) {
    co_await sr::NextFrame();
    total += n;
  }
  sr::Routine Large(int n) {
    long carried[64];
    for (int i = 0; i < 64; ++i) carried[i] = n;
    co_await sr::NextFrame();
    for (long c : carried) total += c;
  }
};

}  // namespace

SR_TEST_COMPONENT(Switcher)
SR_TEST_COMPONENT(Counter)

TEST(ReusedStorage, WalksNestedInHooksEachFinishTheirOwnEntities) {
  std::vector<std::string> walk;
  gWalk = &walk;
  struct Unhook {
    ~Unhook() { gWalk = nullptr; }
  } unhook;  // declared before the harness: the scene's last OnDisable still has somewhere to write
  SceneHarness h;
  h.LoadScene(R"({"entities": [
    {"name": "A", "active": false, "children": [
      {"name": "A1", "components": [{"type": "Switcher", "label": "a1", "onEnableActivate": "B",
                                     "onDisableDeactivate": "B"}]},
      {"name": "A2", "components": [{"type": "Switcher", "label": "a2"}]},
      {"name": "A3", "components": [{"type": "Switcher", "label": "a3"}]}]},
    {"name": "B", "active": false, "children": [
      {"name": "B1", "components": [{"type": "Switcher", "label": "b1"}]},
      {"name": "B2", "components": [{"type": "Switcher", "label": "b2"}]}]}
  ]})");
  h.Find("A")->SetActive(true);
  EXPECT_EQ(walk, (std::vector<std::string>{"a1+", "b1+", "b2+", "a2+", "a3+"}));
  walk.clear();
  h.Find("A")->SetActive(false);
  EXPECT_EQ(walk, (std::vector<std::string>{"a1-", "b1-", "b2-", "a2-", "a3-"}));
  // Again, with the buffer as the last walks left it.
  walk.clear();
  h.Find("A")->SetActive(true);
  EXPECT_EQ(walk.size(), 5u);
}

TEST(ReusedStorage, RoutineFramesComeBackWhole) {
  SceneHarness h;
  h.LoadScene(R"({"entities": [{"name": "C", "components": [{"type": "Counter"}]}]})");
  auto* counter = h.Find("C")->GetComponent<Counter>();
  long expected = 0;
  for (int round = 1; round <= 50; ++round) {
    counter->StartCoroutine(counter->Small(round));
    counter->StartCoroutine(counter->Large(round));
    if (round % 7 == 0) {  // some end early, their frames returned before they ever wake
      sr::RoutineHandle stopped = counter->StartCoroutine(counter->Large(1000));
      counter->StopCoroutine(stopped);
    }
    expected += round + 64L * round;
    h.Step();
  }
  h.Step();
  EXPECT_EQ(counter->total, expected);
  EXPECT_EQ(h.engine().Routines().LiveCount(), 0u);
}
