/*
 * Checks the developer menu's commands against an engine with small JSON scenes and a preference
 * store, then draws the menu in a real window. The fixture starts every test in the first level
 * with level 2 stored. The commands act on the components of the loaded scene and on the engine's
 * store, and return a message saying what they did or why they did nothing.
 */
#include "app/hosts/dev_menu.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/hosts/frame_stats.h"
#include "game/core/debug_tools.h"
#include "platform/prefs/prefs_store.h"
#include "render/imgui_layer.h"
#include "render/screenshot.h"
#include "render/window.h"
#include "support/scene_harness.h"

namespace sr {
namespace {

class DevMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A boot scene and three levels; the levels carry the developer tools as the shipped ones do.
    h_.WriteAsset("build.json", R"({"scenes": ["boot.json", "a.json", "b.json", "c.json"]})");
    h_.WriteAsset("boot.json", R"({"entities": []})");
    for (const char* scene : {"a.json", "b.json", "c.json"})
      h_.WriteAsset(scene, R"({"entities": [{"name": "Game", "components": [{"type": "Observer"},
        {"type": "LevelManager"}, {"type": "DebugTools", "levelNumberToSet": 3}]}]})");
    h_.engine().SetPrefs(&prefs_);
    prefs_.SetInt("currentLevel", 2);
    prefs_.SetInt("Finished", 1);
    // Index 1 in build.json is a.json, the first level; index 0 is the boot scene.
    h_.engine().LoadSceneNow(1);
  }
  // Looks the component up afresh on every call; valid only while a scene with DebugTools is
  // loaded.
  DebugTools& Tools() { return *h_.engine().FindFirst<DebugTools>(); }
  test::SceneHarness h_;
  // Declared after h_, whose data directory holds its file.
  PrefsStore prefs_{h_.dataDir() / "prefs.json", nullptr};
};

TEST_F(DevMenuTest, ResetCommandsForgetTheLevelButNotThatTheGameWasFinished) {
  for (auto command : {&DevMenu::ResetAll, &DevMenu::ResetLevelData, &DevMenu::CleanPrefs}) {
    // Stored again each round, so the missing key below is the doing of this round's command.
    prefs_.SetInt("currentLevel", 2);
    EXPECT_NE(command(h_.engine()).find("stored level cleared"), std::string::npos);
    EXPECT_FALSE(prefs_.HasKey("currentLevel"));
    EXPECT_EQ(prefs_.GetInt("Finished"), 1);
  }
}

TEST_F(DevMenuTest, SetLevelDataStoresTheScenesLevelNumberToSetIfTheBuildHasIt) {
  // Four scenes are in the build, but the boot scene does not count as a level.
  EXPECT_EQ(DevMenu::LevelCount(h_.engine()), 3);
  // As the scene sets it, before anyone edits the menu's level field.
  EXPECT_EQ(DevMenu::SetLevelData(h_.engine()), "Set level data: Stored level 3");
  EXPECT_EQ(prefs_.GetInt("currentLevel"), 3);
  // 1 and 3 are the ends of the valid range; 0, 4 and -2 lie outside it and must leave the stored
  // 2 alone.
  for (const auto& [level, ok] : {std::pair{1, true}, {3, true}, {0, false}, {4, false}, {-2, false}}) {
    prefs_.SetInt("currentLevel", 2);
    Tools().levelNumberToSet = level;
    const std::string message = DevMenu::SetLevelData(h_.engine());
    EXPECT_EQ(prefs_.GetInt("currentLevel"), ok ? level : 2) << level << ": " << message;
    EXPECT_EQ(message, "Set level data: " + Tools().LastMessage());
  }
}

TEST_F(DevMenuTest, WithoutTheToolsOrAStoreTheCommandsSaySoAndDoNothing) {
  h_.engine().LoadSceneNow(0);  // the boot scene has no developer tools
  for (auto command : {&DevMenu::ResetAll, &DevMenu::ResetLevelData, &DevMenu::SetLevelData})
    EXPECT_EQ(command(h_.engine()), "no developer tools in this scene");
  // CleanPrefs reports a missing level manager where the other commands report missing tools.
  EXPECT_EQ(DevMenu::CleanPrefs(h_.engine()), "no level manager in this scene");
  EXPECT_EQ(prefs_.GetInt("currentLevel"), 2);

  // This harness gets no SetPrefs call: the tools are found, and the store is what is missing.
  test::SceneHarness bare;
  bare.WriteAsset("build.json", R"({"scenes": ["boot.json", "a.json"]})");
  bare.WriteAsset("boot.json", R"({"entities": []})");
  bare.WriteAsset("a.json", R"({"entities": [{"name": "Game", "components": [{"type": "DebugTools"}]}]})");
  bare.engine().LoadSceneNow(1);
  EXPECT_EQ(DevMenu::SetLevelData(bare.engine()), "Set level data: no preference store");
  EXPECT_EQ(DevMenu::ResetAll(bare.engine()), "Reset ALL!: no preference store");
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

// The menu through ImGui's SDL and GL backends, on a real window (run under xvfb-run).
TEST_F(DevMenuTest, OpensOverTheFrameInTheWindow) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; run under xvfb-run";
  WindowSettings settings;
  settings.vsync = false;
  auto opened = Window::Open(settings);
  ASSERT_TRUE(opened) << opened.Message();
  std::unique_ptr<Window> window = std::move(opened.Value());
  {
    auto imgui = ImGuiLayer::Create();
    ASSERT_TRUE(imgui);
    DevMenu menu;
    FrameStats stats;
    const auto frame = [&] {
      window->PollEvents();
      glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      imgui->BeginFrame();
      menu.Build(h_.engine(), stats);
      imgui->EndFrame();
      // Read after EndFrame and with no buffer swap, so the pixel at (60, 30) is this frame's:
      // white from the clear unless the menu covers it.
      return Screenshot::Capture(window->DrawableSize()).At(60, 30);
    };
    EXPECT_EQ(frame(), glm::u8vec4(255, 255, 255, 255));  // hidden: nothing drawn
    menu.Toggle();
    frame();  // ImGui lays a new window out on its first frame
    EXPECT_NE(frame(), glm::u8vec4(255, 255, 255, 255));
  }
  // The layer is gone before its context.
}

}  // namespace
}  // namespace sr
