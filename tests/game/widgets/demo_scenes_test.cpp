/*
 * Runs the demo scenes from their files, as a player would, with key presses and elapsed time, and
 * judges them by their log and by what the scene shows. One test sweeps over every listed demo
 * looking for log records above plain information; the other two follow the stage bar and the tree
 * demo step by step.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/os/url_opener.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/entity.h"
#include "platform/ui/image.h"
#include "support/scene_harness.h"

using sr::test::SceneHarness;

namespace {

class DemoScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The launcher that does nothing keeps a demo's link from opening a browser during the run.
    // The setter hands back the one it replaced, which TearDown needs to restore it for later
    // tests.
    previous = sr::SetUrlLauncher([](const std::vector<std::string>&) {});
  }
  void TearDown() override { sr::SetUrlLauncher(previous); }
  sr::UrlLauncher previous;
};

TEST_F(DemoScenesTest, EveryDemoRunsFiveSecondsWithItsKeysAndNoWarnings) {
  SceneHarness index(true);
  const auto& demos = index.engine().Assets().LoadJson("demos/demos.json").at("demos");
  // This must stop the test, since an empty list would let the loop below pass without running a
  // demo.
  ASSERT_EQ(demos.size(), 6u);
  const sr::Key keys[] = {sr::Key::D,     sr::Key::A, sr::Key::Up,    sr::Key::Down,
                          sr::Key::C,     sr::Key::H, sr::Key::Space, sr::Key::Left,
                          sr::Key::Right, sr::Key::S, sr::Key::Num3,  sr::Key::R};
  for (const auto& demo : demos) {
    std::string file = demo.at("file").get<std::string>();
    SCOPED_TRACE(file);
    SceneHarness h(true);
    h.engine().LoadSceneFile(file);
    // Twenty rounds of 0.25 s make the five seconds. With twelve keys the index wraps, so the
    // first eight are pressed twice.
    for (int i = 0; i < 20; ++i) {
      h.Key(keys[static_cast<size_t>(i) % std::size(keys)]);
      h.RunFor(0.25);
    }
    for (const auto& r : h.log().records) EXPECT_EQ(r.level, sr::LogLevel::Info) << r.text;
  }
}

TEST_F(DemoScenesTest, StageBarWinsAfterTenStepsAndStartsARandomRun) {
  SceneHarness h(true);
  h.engine().LoadSceneFile("demos/stagebar.json");
  for (int i = 0; i < 10; ++i) {
    h.Key(sr::Key::D);
    h.RunFor(0.1);
  }
  h.RunFor(1.0);
  const std::string finish = "Finish was triggered in ExampleStageBar with CurrentProgress() >= 1";
  EXPECT_EQ(h.log().Count(finish), 1);
  int f = h.log().IndexOf(finish);
  int win = h.log().IndexOf("<color=green> Win! </color>");
  int again = h.log().IndexOf("Random reinitialization stagebar");
  // The finish must be found before its index can serve as the lower bound for the win, which in
  // turn bounds the restart.
  EXPECT_GE(f, 0);
  EXPECT_GT(win, f);
  EXPECT_GT(again, win);
}

TEST_F(DemoScenesTest, EachChopWearsTheFirstStandingTreeDownUntilItFalls) {
  SceneHarness h(true);
  h.engine().LoadSceneFile("demos/trees.json");
  h.Step(1);
  const auto fill = [&](const char* bar) { return h.Find(bar)->GetComponent<sr::Image>()->FillAmount(); };
  struct Chop {
    float oak, pine;  // the bars' fills after the chop
    const char* felled;
  };
  // The oak has 100 health and takes 25 a chop, the pine 60 and 20; a tenth chop finds nothing standing.
  const Chop chops[] = {{0.75f, 1, nullptr},       {0.5f, 1, nullptr},     {0.25f, 1, nullptr},
                        {0, 1, "Oak was felled"},  {0, 2 / 3.0f, nullptr}, {0, 1 / 3.0f, nullptr},
                        {0, 0, "Pine was felled"}, {0, 0, nullptr}};
  EXPECT_EQ(fill("Canvas/OakBar/Fill"), 1.0f);
  EXPECT_EQ(fill("Canvas/PineBar/Fill"), 1.0f);
  int felled = 0;
  for (const Chop& chop : chops) {
    // The chop's number comes from its address within the array, so the loop variable has to stay
    // a reference.
    SCOPED_TRACE(std::to_string(&chop - chops + 1) + ". chop");
    h.Key(sr::Key::C);
    h.RunFor(0.1);
    EXPECT_NEAR(fill("Canvas/OakBar/Fill"), chop.oak, 1e-5f);
    EXPECT_NEAR(fill("Canvas/PineBar/Fill"), chop.pine, 1e-5f);
    if (chop.felled) {
      EXPECT_EQ(h.log().Count(chop.felled), 1);
      ++felled;
    }
    // The running total also catches a felling logged too early or twice. Four chops fell the oak
    // and three the pine, so the eighth must add nothing.
    EXPECT_EQ(h.log().Count("Oak was felled") + h.log().Count("Pine was felled"), felled);
  }
  // Both lie on their side once their fall has played.
  h.RunFor(1.0);
  // A tree on its side has its up vector along x; the absolute value accepts a fall to either
  // side.
  for (const char* tree : {"Oak", "Pine"}) EXPECT_NEAR(std::abs(h.Find(tree)->Up().x), 1.0f, 1e-3f) << tree;
}

}  // namespace
