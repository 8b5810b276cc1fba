// Developer mode's hot reload: an edited file shows at the next load of the level; a broken edit keeps the
// last good version playing and says why.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/animation/animator.h"
#include "support/scene_harness.h"

using namespace sr;
using sr::test::SceneHarness;

namespace {

// A designer's edit: the file changes on disk and the engine is not told (the harness's WriteAsset would
// drop the engine's caches).
void Edit(SceneHarness& h, const std::string& relative, const std::string& text) {
  std::ofstream(h.assetDir() / relative) << text;
}

class HotReload : public ::testing::Test {
 protected:
  void SetUp() override {
    h.WriteAsset("build.json", R"({"scenes": ["scenes/level.json"]})");
    h.WriteAsset("prefabs/sign.json", R"({"name": "Sign", "children": [{"name": "Old"}]})");
    h.WriteAsset("animators/blink.json", R"({"triggers": ["Go"], "states": [{"name": "Off"}]})");
    h.WriteAsset("particles/spark.json", kSpark);
    h.WriteAsset("scenes/level.json", Level("Before"));
    h.engine().SetHotReload(true);
    h.engine().LoadSceneNow(0);
  }
  static std::string Level(const std::string& name) {
    return R"({"entities": [{"name": ")" + name + R"("}, {"prefab": "sign", "name": "Sign"},
      {"name": "Lamp", "components": [{"type": "Animator", "controller": "blink"}]},
      {"name": "Sparks", "components": [{"type": "ParticleSystem", "effect": "spark"}]}]})";
  }
  static constexpr const char* kSpark = R"({"maxParticles": 10, "rate": 5, "lifetime": 1})";
  // TRY AGAIN: the same scene loaded again at the end of a frame, as a restart.
  void Restart() {
    h.engine().RestartScene();
    h.Step();
    EXPECT_TRUE(h.engine().SceneRestarted());
  }
  SceneHarness h;
};

TEST_F(HotReload, EditedSceneAndPrefabFilesShowAtTheNextRestart) {
  Edit(h, "scenes/level.json", Level("After"));
  Edit(h, "prefabs/sign.json", R"({"name": "Sign", "children": [{"name": "New"}]})");
  EXPECT_NE(h.Find("Before"), nullptr);  // nothing changes mid-race
  Restart();
  EXPECT_NE(h.Find("After"), nullptr);
  EXPECT_NE(h.Find("Sign/New"), nullptr);
  EXPECT_TRUE(h.engine().HotReloadError().empty());
  EXPECT_TRUE(h.log().Contains("Reloaded prefabs/sign.json, scenes/level.json"));
  // A load that is no restart says so, also of the same scene.
  h.engine().LoadScene(0);
  h.Step();
  EXPECT_FALSE(h.engine().SceneRestarted());
}

TEST_F(HotReload, ABrokenEditKeepsTheLastGoodVersionAndSaysWhyUntilItIsFixed) {
  struct Case {
    const char* name;
    const char* file;
    const char* broken;
    const char* says;
  };
  const Case cases[] = {
      {"a syntax error", "scenes/level.json", R"({"entities": [)", "scenes/level.json: at line"},
      {"a misspelt component", "scenes/level.json",
       R"({"entities": [{"name": "After", "components": [{"type": "Animatr"}]}]})",
       "scenes/level.json: After: component Animatr: unknown, did you mean Animator?"},
      {"a broken prefab", "prefabs/sign.json", R"({"name": "Sign", "tag": 3})", "prefabs/sign.json"},
      {"a broken animator", "animators/blink.json", R"({"states": [{"name": "Off", "lenght": 1}]})",
       "animators/blink.json: at /states/0/lenght: unknown field \"lenght\""},
      {"a broken particle effect", "particles/spark.json", R"({"maxParticles": 10, "rait": 5})",
       "particles/spark.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit(h, "scenes/level.json", Level("Before"));
    Edit(h, "prefabs/sign.json", R"({"name": "Sign", "children": [{"name": "Old"}]})");
    Edit(h, "animators/blink.json", R"({"triggers": ["Go"], "states": [{"name": "Off"}]})");
    Edit(h, "particles/spark.json", kSpark);
    Restart();
    ASSERT_TRUE(h.engine().HotReloadError().empty()) << h.engine().HotReloadError();

    Edit(h, c.file, c.broken);
    h.log().Clear();
    Restart();
    EXPECT_NE(h.engine().HotReloadError().find(c.says), std::string::npos) << h.engine().HotReloadError();
    EXPECT_TRUE(h.log().Contains("Hot reload kept the last good version: " + h.engine().HotReloadError()));
    EXPECT_NE(h.Find("Before"), nullptr);  // the last good version plays on
    EXPECT_NE(h.Find("Sign/Old"), nullptr);
    EXPECT_TRUE(h.Find("Lamp")->GetComponent<Animator>()->HasState("Off"));

    Restart();  // still broken: still said
    EXPECT_FALSE(h.engine().HotReloadError().empty());
  }
  Edit(h, "scenes/level.json", Level("Fixed"));
  Edit(h, "animators/blink.json", R"({"triggers": ["Go"], "states": [{"name": "Off"}]})");
  Edit(h, "prefabs/sign.json", R"({"name": "Sign", "children": [{"name": "Old"}]})");
  Edit(h, "particles/spark.json", kSpark);
  Restart();
  EXPECT_TRUE(h.engine().HotReloadError().empty()) << h.engine().HotReloadError();
  EXPECT_NE(h.Find("Fixed"), nullptr);
}

// Outside developer mode a level plays as it was read when the game started.
TEST(HotReloadOff, ARestartPlaysTheFilesAsFirstRead) {
  SceneHarness h;
  h.WriteAsset("build.json", R"({"scenes": ["scenes/level.json"]})");
  h.WriteAsset("scenes/level.json", R"({"entities": [{"name": "Before"}]})");
  h.engine().LoadSceneNow(0);
  Edit(h, "scenes/level.json", R"({"entities": [{"name": "After"}]})");
  h.engine().LoadScene(0);
  h.Step();
  EXPECT_NE(h.Find("Before"), nullptr);
}

}  // namespace
