// The difficulty rules on levels made for the tests from layouts: flat rails, a trolley that settles at 20
// units a second, nitros beside its way every 3 s for something to decide, and rivals that never start. A
// held level below a rule fails, saying which and by how much; a draft is reported and passes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/proving/level_validator.h"
#include "game/core/game_starter.h"
#include "game/levels/level_builder.h"
#include "support/game_process.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Plan {
  bool threeSwipes = true;  // else one swipe wins
  double finish = 600;
  double idleHoleAt = -1;    // where the nitros beside the way leave a 5 s hole (100 units), if anywhere
  double wallOnLeftAt = -1;  // a wall on the left rail, which the pilot dodges, if anywhere
  bool draft = false;
};

// The player starts on the middle rail, which breaks at 60 and ends before the finish; the left rail runs
// to the finish, the right one ends 70 before it. With three swipes the left rail is also broken from 150 to
// 300: left, back to the middle, left again. Nitros stand on the right rail, beside the middle one, every 60
// units from 100 (with one swipe, on the middle rail beside the left one), so the pilot passes one every 3 s,
// and one on the middle rail at 40, beside the left one where the pilot rides first.
Json Layout(const Plan& plan) {
  const double f = plan.finish;
  Json left = {{"end", f + 100}};
  if (plan.threeSwipes) left["gaps"] = Json::array({{{"z", 150}, {"length", 150}}});
  Json layout = {
      {"about", "made for a test"},
      {"ground", {{"hills", Json::array()}}},
      {"rails",
       {{"Left", left},
        {"Middle", {{"end", f - 10}, {"gaps", Json::array({{{"z", 60}, {"length", 20}}})}}},
        {"Right", {{"end", f - 70}}}}},
      {"finish", f},
      {"walls",
       plan.wallOnLeftAt < 0 ? Json::array() : Json::array({{{"rail", "Left"}, {"z", plan.wallOnLeftAt}}})},
      {"boosters", Json::array()},
      {"teeters", Json::array()},
      {"player", {{"start", 8}, {"limit", 20}, {"step", 0.6}}},
  };
  if (plan.draft) layout["rules"] = "draft";
  const char* beside = plan.threeSwipes ? "Right" : "Middle";
  const double last = plan.threeSwipes ? f - 100 : f - 40;
  // The pilot leaves the middle rail early: one more beside its way on the left rail.
  Json nitros = Json::array({{{"rail", "Middle"}, {"z", 40}}});
  for (double z = 100; z <= last; z += (z < plan.idleHoleAt && plan.idleHoleAt <= z + 60) ? 100 : 60)
    nitros.push_back({{"rail", beside}, {"z", z}});
  layout["nitros"] = nitros;
  Json rivals = Json::array();
  for (double z : {5.0, 10.0, 15.0})
    rivals.push_back({{"rail", "Right"},
                      {"z", z},
                      {"start", 8},
                      {"limit", 20},
                      {"step", 0.5},
                      {"delay", "DelayByTime"},
                      {"delayTime", 1000}});
  layout["rivals"] = rivals;
  return layout;
}

class LevelDifficulty : public ::testing::Test {
 protected:
  // The races' scratch folders go to a temporary folder of the test's own, to be seen cleared after.
  void SetUp() override {
    GameStarter::ResetForNewRun();
    fs::create_directories(scratch_);
    if (const char* tmp = std::getenv("TMPDIR")) oldTmp_ = tmp;
    setenv("TMPDIR", scratch_.c_str(), 1);
  }
  void TearDown() override {
    if (oldTmp_)
      setenv("TMPDIR", oldTmp_->c_str(), 1);
    else
      unsetenv("TMPDIR");
    GameStarter::ResetForNewRun();
    fs::remove_all(dir_);
  }

  // Levels 1 to N from these plans, made as --make-levels makes them, in a copy of the project's assets.
  void Make(const std::vector<Plan>& levels) {
    fs::copy(STICKRAIL_ASSET_DIR, assets_, fs::copy_options::recursive);
    fs::create_directories(dir_ / "layouts");
    for (size_t i = 0; i < levels.size(); ++i)
      sr::test::WriteText(dir_ / "layouts" / ("level" + std::to_string(i + 1) + ".json"),
                          Layout(levels[i]).dump(2));
    const sr::LevelBuilder::Made made = sr::LevelBuilder::MakeLevels(dir_ / "layouts", assets_);
    ASSERT_EQ(made.status, 0) << (made.problems.empty() ? "" : made.problems.front());
  }

  sr::LevelReport Validate(int level) {
    sr::CommandLine options;
    options.assetDir = assets_.string();
    options.dataDir = callersData_.string();
    return sr::LevelValidator(options).Validate(level);
  }

  // The level's only problem, which must say `says`.
  void ExpectOnlyProblem(const sr::LevelReport& report, const std::string& says) {
    ASSERT_EQ(report.problems.size(), 1u) << report.Line();
    EXPECT_NE(report.problems[0].find(says), std::string::npos) << report.Line();
  }

  fs::path dir_ = sr::test::MakeTempDir("stickrail-difficulty-");
  fs::path assets_ = dir_ / "assets";
  fs::path scratch_ = dir_ / "tmp";
  fs::path callersData_ = dir_ / "data";  // the data folder of the one who validates: never the races'
  std::optional<std::string> oldTmp_;
};

TEST_F(LevelDifficulty, OneSwipeWinsLevelOneButFailsALevelThatAsksForTwo) {
  // The pilot dodges the wall and changes rail three times; one swipe left, raced, wins through it.
  Plan oneSwipe{false};
  oneSwipe.wallOnLeftAt = 200;
  Make({oneSwipe, oneSwipe});
  const sr::LevelReport first = Validate(1);
  EXPECT_TRUE(first.problems.empty()) << first.Line();
  EXPECT_EQ(first.fewestSwipes, 1);
  EXPECT_TRUE(first.fewestProven);
  EXPECT_EQ(first.fewestHow.rfind("left at ", 0), 0u) << first.Line();
  EXPECT_GE(first.raceSeconds, 25.0);
  EXPECT_LE(first.raceSeconds, 45.0);
  EXPECT_LE(first.longestIdle.Seconds(), 4.0) << first.Line();
  ExpectOnlyProblem(Validate(2), "a win takes 1 swipe at the fewest, 1 short of the 2 that level 2 asks for");
  // Every race kept its prefs and events in a folder of its own, and cleared it away.
  EXPECT_FALSE(fs::exists(callersData_));
  EXPECT_TRUE(fs::is_empty(scratch_));

  // What --validate prints of it, and its exit status.
  const sr::test::GameOutcome run = sr::test::RunGame({"--validate", "--assets", assets_.string()});
  EXPECT_EQ(run.status, 1) << run.Output();
  EXPECT_NE(run.out.find("level 1: ok, won in "), std::string::npos) << run.out;
  EXPECT_NE(
      run.out.find("level 2: a win takes 1 swipe at the fewest, 1 short of the 2 that level 2 asks for; "
                   "measured: won in "),
      std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("fewest swipes 1 (left at "), std::string::npos) << run.out;
}

TEST_F(LevelDifficulty, ThreeSwipesKeepLevelFourAndFallOneShortOfLevelSix) {
  Make(std::vector<Plan>(6, Plan{}));
  const sr::LevelReport fourth = Validate(4);
  EXPECT_TRUE(fourth.problems.empty()) << fourth.Line();
  EXPECT_EQ(fourth.fewestSwipes, 3);
  EXPECT_TRUE(fourth.fewestProven);
  ExpectOnlyProblem(Validate(6),
                    "a win takes 3 swipes at the fewest, 1 short of the 4 that level 6 asks for");
}

TEST_F(LevelDifficulty, AnIdleStretchOfFiveSecondsFailsFromLevelThreeAndPassesOnLevelTwo) {
  Plan hole;
  hole.idleHoleAt = 250;
  Make({hole, hole, hole});
  const sr::LevelReport second = Validate(2);
  EXPECT_TRUE(second.problems.empty()) << second.Line();
  EXPECT_NEAR(second.longestIdle.Seconds(), 5.0, 0.1) << second.Line();
  ExpectOnlyProblem(Validate(3), "the longest idle stretch is 5.0");
}

TEST_F(LevelDifficulty, RacesOfTwentyAndFiftySecondsFailAndOneOfThreeMinutesIsNotWon) {
  Plan quick, slow, endless;
  quick.finish = 400;
  slow.finish = 1000;
  endless.finish = 3600;  // three minutes at 20 a second: the pilot is still riding at two
  Make({quick, slow, endless});
  const sr::LevelReport first = Validate(1), second = Validate(2), third = Validate(3);
  EXPECT_NEAR(first.raceSeconds, 20.0, 1.0) << first.Line();
  ExpectOnlyProblem(first, "under the 25 s a race lasts at least");
  EXPECT_NEAR(second.raceSeconds, 50.0, 1.0) << second.Line();
  ExpectOnlyProblem(second, "over the 45 s a race lasts at most");
  EXPECT_FALSE(third.won);
  ExpectOnlyProblem(third, "the autoplay pilot did not win within 120 s");
}

TEST_F(LevelDifficulty, ADraftIsReportedButNotFailed) {
  Plan draft{false};
  draft.draft = true;
  Make({draft, draft});
  const sr::LevelReport second = Validate(2);
  EXPECT_TRUE(second.draft);
  EXPECT_TRUE(second.problems.empty()) << second.Line();
  ASSERT_EQ(second.shortOfRules.size(), 1u) << second.Line();
  EXPECT_NE(
      second.Line().find("; draft, short of the rules: a win takes 1 swipe at the fewest, 1 short of the 2"),
      std::string::npos)
      << second.Line();
  const sr::LevelReport first = Validate(1);
  EXPECT_TRUE(first.draft);
  EXPECT_TRUE(first.shortOfRules.empty()) << first.Line();
}

}  // namespace
