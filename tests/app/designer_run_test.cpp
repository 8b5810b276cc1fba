// The level designer's runs: a level opened by number, a start part-way along it, and what the validator
// says about a level without playing it.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_session.h"
#include "game/core/game_starter.h"
#include "game/core/player_manager.h"
#include "scene/engine.h"
#include "splines/rail_spline.h"
#include "support/game_binary.h"

namespace {

using sr::test::RunGame;
using sr::test::Slurp;
using sr::test::TempDir;

TEST(DesignerRun, SceneNPlaysAsLevelNAndANormalStartStillGoesToTheStoredLevel) {
  auto dir = TempDir();
  const std::string data = " --data-dir " + (dir / "d").string();
  auto opened = RunGame("--headless --scene 3 --seconds 1" + data);
  EXPECT_EQ(opened.status, 0);
  EXPECT_NE(opened.out.find("scene 3 level 3 running"), std::string::npos) << opened.out;
  EXPECT_EQ(Slurp(dir / "d" / "prefs.json").find("currentLevel"), std::string::npos);
  auto normal = RunGame("--headless --seconds 1" + data);
  EXPECT_NE(normal.out.find("scene 1 level 1 running"), std::string::npos) << normal.out;
  std::filesystem::remove_all(dir);
}

// --from places the player before its first frame, so the race starts there; a restart starts there again.
TEST(DesignerRun, FromStartsThePlayerThatFarAlongItsRailAtEveryLoad) {
  auto dir = TempDir();
  sr::CommandLine options;
  options.headless = true;
  options.quiet = true;
  options.scene = 2;
  options.from = 150;
  options.dataDir = (dir / "d").string();
  GameStarter::ResetForNewRun();
  {
    sr::GameSession session(options);
    std::string error;
    ASSERT_TRUE(session.Start(error)) << error;
    auto distance = [&] {
      auto* follower = session.GetEngine().FindFirst<PlayerManager>()->GetEntity().GetComponent<sr::SplineFollower>();
      return follower->GetPercent() * follower->Spline()->Length();
    };
    ASSERT_TRUE(session.Frame(1.0f / 60.0f, error)) << error;
    EXPECT_NEAR(distance(), 150.0, 0.01);
    EXPECT_NEAR(session.GetEngine().FindFirst<PlayerManager>()->GetEntity().Position().z, 150.0, 2.0);
    session.GetEngine().LoadScene(2);  // TRY AGAIN
    ASSERT_TRUE(session.Frame(1.0f / 60.0f, error)) << error;
    ASSERT_TRUE(session.Frame(1.0f / 60.0f, error)) << error;
    EXPECT_NEAR(distance(), 150.0, 0.01);
  }
  GameStarter::ResetForNewRun();
  auto tooFar = RunGame("--headless --scene 2 --from 5000 --seconds 1 --data-dir " + (dir / "d").string(), true);
  EXPECT_EQ(tooFar.status, 2);
  EXPECT_NE(tooFar.out.find("--from: the player's rail \"Middle\" is only"), std::string::npos) << tooFar.out;
  std::filesystem::remove_all(dir);
}

TEST(DesignerRun, AHeadlessScreenshotIsRefusedRatherThanSilentlyMissing) {
  auto dir = TempDir();
  auto run = RunGame("--headless --scene 1 --screenshot 1 " + (dir / "shot.png").string() + " --data-dir " +
                         (dir / "d").string(),
                     true);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("--screenshot needs a window"), std::string::npos) << run.out;
  EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
  std::filesystem::remove_all(dir);
}

// Rivals whose rail ends under them are part of how a level plays; the validator names them without failing.
TEST(DesignerRun, TheValidatorNamesTheRivalsThatFallOffRailEnds) {
  auto run = RunGame("--validate");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("rivals fell off rail ends: Rival"), std::string::npos) << run.out;
}

}  // namespace
