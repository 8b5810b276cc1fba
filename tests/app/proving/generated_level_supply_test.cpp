// The game's level maker: on a worker thread beside the frames, or whole within the frame after the ask;
// each level made once and handed to the engine, and the worker joined however the game ends.
#include "app/proving/generated_level_supply.h"

#include <gtest/gtest.h>

#include <chrono>

#include "game/levels/daily_race.h"
#include "platform/scene/engine.h"

namespace {

using sr::GeneratedLevelSupply;

class LevelSupplyTest : public ::testing::Test {
 protected:
  GeneratedLevelSupply& Supply(GeneratedLevelSupply::Making making) {
    sr::Entity& entity = engine_.CreateEntity("LevelSupply", nullptr, &engine_.PersistentScene());
    return *entity.AddComponent<GeneratedLevelSupply>(sr::CommandLine{}, 20822, making);
  }
  // Frames until the scene is there; a worker gets a generous while of real time, which no test waits out
  // unless the level never comes.
  bool StepUntilMade(int buildIndex) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!engine_.HasScene(buildIndex) && std::chrono::steady_clock::now() < deadline)
      engine_.Step(1 / 60.f);
    return engine_.HasScene(buildIndex);
  }

  sr::Engine engine_{{STICKRAIL_ASSET_DIR, 1}};
};

TEST_F(LevelSupplyTest, AWorkerMakesTheLevelBesideTheFramesAndItLoads) {
  GeneratedLevelSupply& supply = Supply(GeneratedLevelSupply::Making::OnWorker);
  supply.Ask(21);
  supply.Ask(21);  // asked twice, made once
  ASSERT_TRUE(StepUntilMade(21));
  EXPECT_EQ(supply.Failure(21), "");
  EXPECT_EQ(engine_.SceneFile(21), "generated/endless_21.json");
  engine_.LoadSceneNow(21);
  EXPECT_EQ(engine_.ActiveScene()->BuildIndex(), 21);
  EXPECT_NE(engine_.ActiveScene()->Find("Player"), nullptr);
}

TEST_F(LevelSupplyTest, InTheFrameALevelIsMadeTheFrameAfterTheAsk) {
  GeneratedLevelSupply& supply = Supply(GeneratedLevelSupply::Making::InFrame);
  supply.AskAhead(sr::DailyRace::kScene);
  engine_.Step(1 / 60.f);
  engine_.Step(1 / 60.f);
  EXPECT_FALSE(engine_.HasScene(sr::DailyRace::kScene)) << "asked ahead, where that would cost a frame";
  supply.Ask(sr::DailyRace::kScene);
  EXPECT_FALSE(engine_.HasScene(sr::DailyRace::kScene));
  engine_.Step(1 / 60.f);
  ASSERT_TRUE(engine_.HasScene(sr::DailyRace::kScene));
  EXPECT_EQ(engine_.SceneFile(sr::DailyRace::kScene), "generated/daily_2027-01-04.json");
}

TEST_F(LevelSupplyTest, RefusesScenesThatAreNoGeneratedLevelAndLeavesTheDesignedOnes) {
  GeneratedLevelSupply& supply = Supply(GeneratedLevelSupply::Making::InFrame);
  for (int scene : {-1, sr::DailyRace::kScene + 1}) {
    supply.Ask(scene);
    EXPECT_EQ(supply.Failure(scene), "scene " + std::to_string(scene) + " is not a generated level");
  }
  supply.Ask(20);  // a designed level is there to load already
  EXPECT_EQ(supply.Failure(20), "");
  engine_.Step(1 / 60.f);
  engine_.Step(1 / 60.f);
  EXPECT_EQ(engine_.SceneFile(20), "scenes/level20.json");
  supply.Ask(21);
  EXPECT_EQ(supply.Failure(21), "");
}

TEST(LevelSupply, AGameThatEndsWhileALevelIsBeingMadeJoinsItsWorker) {
  sr::Engine engine({STICKRAIL_ASSET_DIR, 1});
  sr::Entity& entity = engine.CreateEntity("LevelSupply", nullptr, &engine.PersistentScene());
  auto* supply = entity.AddComponent<GeneratedLevelSupply>(sr::CommandLine{}, 20822,
                                                           GeneratedLevelSupply::Making::OnWorker);
  supply->Ask(21);
  supply->Ask(22);
  engine.Step(1 / 60.f);
  // The engine ends here, with the worker busy or queued: it is stopped and joined, nothing leaks.
}

TEST(LevelSupply, PlansEndlessLevelsByNumberAndTheDailyRaceByDay) {
  const GeneratedLevelSupply::Plan endless = GeneratedLevelSupply::PlanOf(23, 20, 20822);
  EXPECT_EQ(endless.seed, 23u);
  EXPECT_EQ(endless.difficulty, 12);
  EXPECT_EQ(endless.file, "generated/endless_23.json");
  EXPECT_EQ(endless.caption, "");
  const GeneratedLevelSupply::Plan daily = GeneratedLevelSupply::PlanOf(sr::DailyRace::kScene, 20, 20822);
  EXPECT_EQ(daily.seed, sr::DailyRace::Seed(20822));
  EXPECT_EQ(daily.difficulty, sr::DailyRace::kDifficulty);
  EXPECT_EQ(daily.file, "generated/daily_2027-01-04.json");
  EXPECT_EQ(daily.caption, "DAILY RACE");
}

}  // namespace
