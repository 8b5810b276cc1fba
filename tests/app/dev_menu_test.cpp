/*
 * Runs the developer commands directly against an engine that has a small build and its own
 * preference store, then reads the preferences back to see what changed. Each command that touches
 * the level starts from a stored 2, so a kept value can be told from a written one. The last test
 * attaches no store and expects a message instead of a change.
 */
#include <gtest/gtest.h>

#include "app/dev_menu.h"
#include "prefs/prefs_store.h"
#include "support/scene_harness.h"

namespace sr {
namespace {

class DevMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A boot scene and three levels.
    h_.WriteAsset("build.json", R"({"scenes": ["boot.json", "a.json", "b.json", "c.json"]})");
    for (const char* scene : {"boot.json", "a.json", "b.json", "c.json"}) h_.WriteAsset(scene, R"({"entities": []})");
    h_.engine().SetPrefs(&prefs_);
    prefs_.SetInt("currentLevel", 2);
    prefs_.SetInt("Finished", 1);
  }
  test::SceneHarness h_;
  // Must stay declared after h_: members are initialised in order, and the path comes from
  // h_.dataDir().
  PrefsStore prefs_{h_.dataDir() / "prefs.json", nullptr};
};

TEST_F(DevMenuTest, ResetCommandsForgetTheLevelButNotThatTheGameWasFinished) {
  for (auto command : {&DevMenu::ResetAll, &DevMenu::ResetLevelData, &DevMenu::CleanPrefs}) {
    prefs_.SetInt("currentLevel", 2);
    command(h_.engine());
    EXPECT_FALSE(prefs_.HasKey("currentLevel"));
    EXPECT_EQ(prefs_.GetInt("Finished"), 1);
  }
}

TEST_F(DevMenuTest, SetLevelDataStoresOnlyLevelsOfTheBuild) {
  EXPECT_EQ(DevMenu::LevelCount(h_.engine()), 3);
  // 3 is the last level and 4 one past it; a refused level leaves the 2 in place.
  for (const auto& [level, ok] : {std::pair{1, true}, {3, true}, {0, false}, {4, false}, {-2, false}}) {
    prefs_.SetInt("currentLevel", 2);
    bool stored = true;
    DevMenu::SetLevelData(h_.engine(), level, stored);
    EXPECT_EQ(stored, ok) << level;
    EXPECT_EQ(prefs_.GetInt("currentLevel"), ok ? level : 2) << level;
  }
}

TEST(DevMenuWithoutPrefs, CommandsDoNothing) {
  test::SceneHarness h;
  bool stored = true;
  EXPECT_EQ(DevMenu::SetLevelData(h.engine(), 1, stored), "no preference store");
  EXPECT_FALSE(stored);
  EXPECT_EQ(DevMenu::ResetAll(h.engine()), "no preference store");
}

}  // namespace
}  // namespace sr
