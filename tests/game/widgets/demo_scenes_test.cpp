#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "os/url_opener.h"
#include "scene/asset_database.h"
#include "support/scene_harness.h"

using sr::test::SceneHarness;

namespace {

class DemoScenesTest : public ::testing::Test {
 protected:
  void SetUp() override { previous = sr::SetUrlLauncher([](const std::vector<std::string>&) {}); }
  void TearDown() override { sr::SetUrlLauncher(previous); }
  sr::UrlLauncher previous;
};

TEST_F(DemoScenesTest, EveryDemoRunsFiveSecondsWithItsKeysAndNoWarnings) {
  SceneHarness index(true);
  const auto& demos = index.engine().Assets().LoadJson("demos/demos.json").at("demos");
  ASSERT_EQ(demos.size(), 6u);
  const sr::Key keys[] = {sr::Key::D, sr::Key::A, sr::Key::Up, sr::Key::Down, sr::Key::C, sr::Key::H,
                          sr::Key::Space, sr::Key::Left, sr::Key::Right, sr::Key::S, sr::Key::Num3, sr::Key::R};
  for (const auto& demo : demos) {
    std::string file = demo.at("file").get<std::string>();
    SCOPED_TRACE(file);
    SceneHarness h(true);
    h.engine().LoadSceneFile(file);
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
  EXPECT_GE(f, 0);
  EXPECT_GT(win, f);
  EXPECT_GT(again, win);
}

}  // namespace
