// A level's theme sets the world's sky, light, fog and ground; a level without one keeps the day look.
#include "platform/appearance/level_theme.h"

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "render/environment.h"
#include "render/scene_drawer.h"

namespace {

// Builds a new engine for each call, so two results differ only through the scene number. The
// scene has to be loaded before ApplyTheme, which takes the look from the engine.
sr::Environment ThemedEnvironment(int scene, glm::vec4& ground) {
  sr::Engine::Options options;
  options.assetDir = STICKRAIL_ASSET_DIR;
  sr::Engine engine(options);
  engine.LoadSceneNow(scene);
  sr::Environment environment;
  environment.fogEnd = 1.0f;  // what the last level left behind must not stay
  ground = sr::SceneDrawer::ApplyTheme(engine, environment);
  return environment;
}

TEST(LevelTheme, EveryFifthLevelLooksOtherwiseAndTheBootSceneKeepsTheDay) {
  glm::vec4 bootGround, dayGround, nightGround;
  const sr::Environment boot = ThemedEnvironment(0, bootGround);
  const sr::Environment day = ThemedEnvironment(1, dayGround);
  const sr::Environment night = ThemedEnvironment(11, nightGround);
  const sr::Environment fresh;
  EXPECT_EQ(boot.skyZenith, fresh.skyZenith);
  // An untouched Environment is the yardstick: the 1 that ThemedEnvironment put into fogEnd has to
  // be overwritten even for the boot scene.
  EXPECT_EQ(boot.fogEnd, fresh.fogEnd);
  EXPECT_EQ(day.skyZenith, fresh.skyZenith);
  EXPECT_EQ(dayGround, bootGround);
  EXPECT_LT(night.skyZenith.b, 0.2f) << "a night sky is dark";
  EXPECT_NE(nightGround, dayGround);
  // Looks run in blocks of five: 1 to 5, 6 to 10, 11 to 15, 16 to 20. For first = 6, levels 6 and
  // 10 must match and level 5 must differ. Just the two ends of a block are compared.
  for (int first : {1, 6, 11, 16}) {
    glm::vec4 groundA, groundB;
    const sr::Environment a = ThemedEnvironment(first, groundA);
    const sr::Environment b = ThemedEnvironment(first + 4, groundB);
    EXPECT_EQ(a.skyHorizon, b.skyHorizon) << "levels " << first << " to " << first + 4 << " share a look";
    if (first > 1) {
      glm::vec4 before;
      EXPECT_NE(ThemedEnvironment(first - 1, before).skyHorizon, a.skyHorizon)
          << "level " << first << " changes the look";
    }
  }
}

}  // namespace
