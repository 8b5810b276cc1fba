// Generated levels: the layouts keep the level rules and force the changes of rail their difficulty asks
// for; the same seed makes the same bytes; the command writes a proved level; the daily race's dates.
#include "app/proving/level_maker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/proving/difficulty_rules.h"
#include "game/levels/daily_race.h"
#include "game/levels/level_builder.h"
#include "game/levels/level_generator.h"
#include "support/game_process.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

namespace {

namespace fs = std::filesystem;
using sr::LevelGenerator;
using sr::LevelMaker;

// Every seed's layout is one the builder takes, whose rails alone force at least the fewest swipes the
// difficulty asks for: no plan of fewer swipes can win it, whatever the pilot does.
TEST(LevelGenerator, LayoutsKeepTheRulesAndForceTheSwipesAskedFor) {
  for (int difficulty : {1, 2, 3, 6, 11, 12, 19, 20}) {
    const int asked = sr::DifficultyRules::FewestSwipesAskedFor(difficulty);
    for (uint64_t seed = 1; seed <= 30; ++seed) {
      SCOPED_TRACE("difficulty " + std::to_string(difficulty) + " seed " + std::to_string(seed));
      const sr::Layout layout = LevelGenerator::Write(seed, {difficulty, LevelMaker::ChangesFor(difficulty)});
      const sr::LevelBuilder::Built built = sr::LevelBuilder::Build(layout, "generated");
      EXPECT_TRUE(built.problems.empty()) << built.problems.front();
      EXPECT_GE(LevelMaker::ForcedChanges(layout), asked);
      EXPECT_GE(layout.rivals.size(), 3u);
      EXPECT_LE(layout.rivals.size(), 8u);
      EXPECT_EQ(layout.teeters.size() % 2, 0u);
      // Rivals start on the track, before the finish, behind their activation zone, and top out below the
      // player: a race the player can win.
      for (const sr::Layout::Rival& rival : layout.rivals) {
        EXPECT_LT(rival.z, layout.finish);
        if (rival.zone) {
          EXPECT_LT(*rival.zone, rival.z);
        }
        EXPECT_LT(rival.racer.limit, layout.player.limit);
      }
    }
  }
}

TEST(LevelGenerator, TheSameSeedMakesTheSameSceneAndAnotherSeedAnother) {
  const auto scene = [](uint64_t seed) {
    return sr::LevelBuilder::Build(LevelGenerator::Write(seed, {12, LevelMaker::ChangesFor(12)}), "g").scene;
  };
  EXPECT_EQ(scene(7), scene(7));
  EXPECT_NE(scene(7), scene(8));
  // Each try of a level, and each version of the generator, has a seed of its own.
  EXPECT_NE(LevelMaker::TrySeed(7, 0), LevelMaker::TrySeed(7, 1));
  EXPECT_NE(LevelMaker::TrySeed(7, 0), LevelMaker::TrySeed(8, 0));
  EXPECT_EQ(LevelMaker::TrySeed(7, 1), LevelMaker::TrySeed(7, 1));
}

// Odd, since the middle rail ends before the finish, and never fewer than the rules ask for.
TEST(LevelMaker, TheRouteTakesAnOddNumberOfChangesAtLeastAsManyAsAsked) {
  for (int difficulty = 1; difficulty <= 20; ++difficulty) {
    const int changes = LevelMaker::ChangesFor(difficulty);
    EXPECT_EQ(changes % 2, 1) << difficulty;
    EXPECT_GE(changes, sr::DifficultyRules::FewestSwipesAskedFor(difficulty)) << difficulty;
    EXPECT_LE(changes, sr::DifficultyRules::FewestSwipesAskedFor(difficulty) + 1) << difficulty;
  }
}

TEST(LevelMaker, SaysWhyItGaveUp) {
  LevelMaker::Made made;
  made.tries = 2;
  made.dropped = {"try 1: the race lasts 46.00 s", "try 2: the autoplay pilot fell at 20 s"};
  EXPECT_EQ(
      made.WhyNot(),
      "no fair level in 2 tries: try 1: the race lasts 46.00 s; try 2: the autoplay pilot fell at 20 s");
  made.ok = true;
  EXPECT_EQ(made.WhyNot(), "");
}

// Where no try can be proved (here an asset folder with nothing in it, so that no race starts), every one of
// the tries is made and said why it was dropped, and none is taken.
TEST(LevelMaker, GivesUpAfterItsTriesEachOneSaid) {
  const fs::path empty = sr::test::MakeTempDir("stickrail-no-assets-");
  sr::CommandLine options;
  options.assetDir = empty.string();
  options.quiet = true;
  options.silent = true;
  const LevelMaker::Made made = LevelMaker::Make(options, 5, 4, 21, "generated/endless_21.json");
  EXPECT_FALSE(made.ok);
  EXPECT_EQ(made.tries, LevelMaker::kMostTries);
  ASSERT_EQ(made.dropped.size(), static_cast<size_t>(LevelMaker::kMostTries));
  EXPECT_EQ(made.dropped.front().rfind("try 1: ", 0), 0u) << made.dropped.front();
  EXPECT_EQ(made.dropped.back().rfind("try 8: ", 0), 0u) << made.dropped.back();
  fs::remove_all(empty);
}

TEST(GenerateLevelCommand, WritesAProvedLevelTheSameEveryTime) {
  const fs::path dir = sr::test::MakeTempDir("stickrail-generate-");
  const auto run = [&](const std::string& out) {
    return sr::test::RunGame({"--generate-level", "3", "8", "--out", (dir / out).string()});
  };
  const sr::test::GameOutcome first = run("a"), second = run("b");
  ASSERT_EQ(first.status, 0) << first.Output();
  ASSERT_EQ(second.status, 0) << second.Output();
  EXPECT_NE(first.out.find("seed 3 difficulty 8 try "), std::string::npos) << first.out;
  EXPECT_NE(first.out.find(": ok, won in "), std::string::npos) << first.out;
  const std::string a = sr::test::ReadText(dir / "a" / "generated_3_8.json");
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, sr::test::ReadText(dir / "b" / "generated_3_8.json"));
  fs::remove_all(dir);
}

TEST(GenerateLevelCommand, RefusesADifficultyOutOfRangeAndASecondCommand) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--generate-level", "1", "0"}, "--generate-level: \"0\" is not a whole number from 1 to 20"},
      {{"--generate-level", "1", "21"}, "--generate-level: \"21\" is not a whole number from 1 to 20"},
      {{"--generate-level", "-1", "2"}, "is not a whole number from 0 to"},
      {{"--generate-level", "1"}, "--generate-level needs a value"},
      {{"--generate-level", "1", "20", "--validate"}, "are separate commands"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const sr::test::GameOutcome run = sr::test::RunGame(c.args);
    EXPECT_EQ(run.status, 2) << run.Output();
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.Output();
  }
}

TEST(DailyRace, DatesAreDaysOfTheCalendar) {
  const struct {
    const char* text;
    int day;  // -1: not a date
  } cases[] = {
      {"1970-01-01", 0},
      {"2027-01-04", 20822},
      {"2024-02-29", 19782},
      {"2000-03-01", 11017},
      // A day in each of the months after April, whose first days the calendar's arithmetic works out.
      {"2026-05-01", 20574},
      {"2026-07-01", 20635},
      {"2026-08-31", 20696},
      {"2026-11-30", 20787},
      {"2023-02-29", -1},
      {"2027-13-01", -1},
      {"2027-00-10", -1},
      {"2027-04-31", -1},
      {"2027-1-04", -1},
      {"+027-01-04", -1},
      {"2027-01-04 ", -1},
      {"", -1},
      {"2027/01/04", -1},
      {"2027-01-00", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<int> day = sr::DailyRace::ParseDate(c.text);
    if (c.day < 0) {
      EXPECT_FALSE(day);
    } else {
      ASSERT_TRUE(day);
      EXPECT_EQ(*day, c.day);
      EXPECT_EQ(sr::DailyRace::DateText(*day), c.text);
    }
  }
  EXPECT_NE(sr::DailyRace::Seed(20822), sr::DailyRace::Seed(20823));
}

}  // namespace
