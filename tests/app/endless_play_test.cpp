// Past the twenty designed levels, through the binary: level 20 won wraps the designed cycle to 1 and unlocks
// ENDLESS, which plays generated levels 21, 22, ... with progress of their own; the daily race of a date is
// the same level every time, and keeps its best time.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>

#include "app/session/game_session.h"
#include "game/core/game_starter.h"
#include "game/ui/generated_level_loader.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/engine.h"
#include "support/game_process.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

namespace {

namespace fs = std::filesystem;

// Each test has a fresh data directory, and each Play is a separate process. Progress therefore
// passes from one run to the next, and to the checks, only through the files in dir_.
class PastTheDesignedLevels : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = sr::test::MakeTempDir("stickrail-endless-"); }
  void TearDown() override { fs::remove_all(dir_); }

  // Overwrites the script of the previous call but leaves the rest of the directory alone, so a
  // second Play continues from the progress the first one saved. The options in more come last on
  // the command line.
  sr::test::GameOutcome Play(const std::string& script, std::vector<std::string> more = {}) {
    sr::test::WriteText(dir_ / "script.txt", script);
    std::vector<std::string> args = {
        "--headless", "--fps", "30", "--data-dir", dir_.string(), "--script", (dir_ / "script.txt").string()};
    args.insert(args.end(), more.begin(), more.end());
    return sr::test::RunGame(args);
  }
  // Opens the file anew on each call, so it sees what the finished process wrote. A missing key
  // reads as -1, which none of the tests store.
  int Stored(const std::string& key) const {
    const sr::PrefsStore prefs(dir_ / "prefs.json", nullptr);
    return prefs.GetInt(key, -1);
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  // "Made generated/daily_2027-01-04.json (difficulty 12, try 1, scene 0123456789abcdef)"
  static std::string MadeLine(const std::string& text, const std::string& file) {
    // The whole matched text is returned, so comparing two results compares difficulty, try and
    // scene digits at once. No match gives an empty string, which callers check with empty().
    std::smatch m;
    const std::regex line("Made " + file + " \\(difficulty [0-9]+, try [0-9]+, scene [0-9a-f]{16}\\)");
    return std::regex_search(text, m, line) ? m.str() : "";
  }

  fs::path dir_;
};

TEST_F(PastTheDesignedLevels, LevelTwentyWrapsToOneThenEndlessPlaysTwentyOneAndTwentyTwo) {
  // A run of its own stores the level in the shared directory, so the scripted run below begins on
  // level 20.
  ASSERT_EQ(sr::test::RunGame({"--data-dir", dir_.string(), "--set-level", "20"}).status, 0);
  // Won with the developer's key, so that the designed level's length does not matter here.
  const sr::test::GameOutcome run = Play(
      "0.5 press StartButton\n1.0 key A\n3.0 press NextLevelButton\n"
      "4.0 press EndlessButton\n5.0 press StartButton\n6.0 key A\n8.0 press NextLevelButton\n9.5 quit\n",
      {"--dev"});
  ASSERT_EQ(run.status, 0) << run.Output();
  const std::string log = run.Output();
  EXPECT_NE(log.find("Level 20 won; level 1 is next"), std::string::npos) << log;
  EXPECT_FALSE(MadeLine(log, "generated/endless_21.json").empty()) << log;
  EXPECT_NE(log.find("(difficulty 10,"), std::string::npos) << log;
  EXPECT_NE(log.find("Endless level 21 won; level 22 is next"), std::string::npos) << log;
  EXPECT_NE(MadeLine(log, "generated/endless_22.json").find("(difficulty 11,"), std::string::npos) << log;
  EXPECT_NE(run.out.find("stickrail: scene 22 level 22 running"), std::string::npos) << run.out;
  // One line for 21 and one for 22. Making a level again when its race starts would push the count
  // above two.
  EXPECT_EQ(Count(log, "Made generated/"), 2) << "each level made once";
  // The designed cycle as before, the endless progress under its own key.
  EXPECT_EQ(Stored("currentLevel"), 1);
  EXPECT_EQ(Stored("Finished"), 1);
  // The key holds the level to play next, not the last one won: 21 was won, so 22 is stored.
  EXPECT_EQ(Stored("endlessLevel"), 22);
  // Reported: level 20's start and completion (as 21); nothing of the generated levels.
  const sr::test::GameOutcome events = sr::test::RunGame({"--analytics-dump", "--data-dir", dir_.string()});
  // The count is what rules out events from the generated levels: the completion of level 20
  // already carries the number 21, so looking for that number alone could not tell the two apart.
  EXPECT_EQ(Count(events.out, "\"event\""), 2) << events.out;
  EXPECT_NE(events.out.find("\"level_started\",\"level\":20"), std::string::npos) << events.out;
  EXPECT_NE(events.out.find("\"level_complete\",\"level\":21"), std::string::npos) << events.out;
}

TEST_F(PastTheDesignedLevels, ThePilotWinsAnEndlessLevelAndTheNextRunGoesOnFromIt) {
  // Finished makes the endless button available and endlessLevel says where to resume. The
  // designed level is set to 4, away from both, so that a write to the wrong key would show.
  sr::test::WriteText(dir_ / "prefs.json", "{\"currentLevel\": 4, \"Finished\": 1, \"endlessLevel\": 23}");
  // The script only opens the endless level; the pilot does the racing, and with no quit line the
  // run is bounded by the 50 seconds.
  const sr::test::GameOutcome run = Play("0.3 press EndlessButton\n", {"--autoplay", "--seconds", "50"});
  ASSERT_EQ(run.status, 0) << run.Output();
  EXPECT_NE(run.Output().find("Endless level 23 won; level 24 is next"), std::string::npos) << run.Output();
  EXPECT_EQ(Stored("endlessLevel"), 24);
  EXPECT_EQ(Stored("currentLevel"), 4) << "the designed level stays where it was";
}

TEST_F(PastTheDesignedLevels, EndlessIsNotOfferedBeforeLevelTwentyIsWon) {
  // The directory is empty, so Finished is not set. Pressing a button that is not there is logged
  // and does not fail the run, hence the expected status 0.
  const sr::test::GameOutcome run =
      Play("0.3 press EndlessButton\n0.5 press DailyButton\n0.9 press DailyButton\n1.0 quit\n");
  ASSERT_EQ(run.status, 0) << run.Output();
  EXPECT_NE(run.Output().find("no active button \"EndlessButton\""), std::string::npos) << run.Output();
  EXPECT_NE(run.Output().find("no active button \"DailyButton\""), std::string::npos)
      << "the daily race's title offers no daily race: " << run.Output();
  // Proves that the first DailyButton press did open the daily race, so the missing button
  // reported above belongs to that race's title and not to the first screen.
  EXPECT_NE(run.out.find("stickrail: scene 1000000 level 1000000"), std::string::npos) << run.out;
}

TEST_F(PastTheDesignedLevels, TheDailyRaceOfADateIsTheSameLevelTwiceAndKeepsItsBest) {
  const auto race = [&](const char* date) {
    return Play("0.3 press DailyButton\n", {"--autoplay", "--seconds", "50", "--daily-date", date});
  };
  // Declarators are initialised from left to right, so the first race has ended and saved its best
  // before the second begins.
  const sr::test::GameOutcome first = race("2027-01-04"), second = race("2027-01-04");
  ASSERT_EQ(first.status, 0) << first.Output();
  ASSERT_EQ(second.status, 0) << second.Output();
  const std::string made = MadeLine(first.Output(), "generated/daily_2027-01-04.json");
  ASSERT_FALSE(made.empty()) << first.Output();
  EXPECT_NE(made.find("(difficulty 12,"), std::string::npos) << made;
  EXPECT_EQ(MadeLine(second.Output(), "generated/daily_2027-01-04.json"), made);
  // The pilot races it the same way twice: the second time it only equals the best.
  std::smatch won;
  // The match results point into the searched string, so it needs a name and must outlive won.
  const std::string firstLog = first.Output();
  ASSERT_TRUE(std::regex_search(
      firstLog, won, std::regex("Daily race 2027-01-04 won in ([0-9]+\\.[0-9]{2}) s .+ new best!")))
      << firstLog;
  const std::string time = won[1];
  // The escaped bytes are a bullet in UTF-8. The space after them also ends the last escape, since
  // the b of best would otherwise be read as another hex digit.
  EXPECT_NE(second.Output().find("won in " + time + " s \xe2\x80\xa2 best " + time + " s"), std::string::npos)
      << second.Output();
  // For example, 31237 stored milliseconds round to 3124 hundredths, the same as a shown 31.24 s.
  // Dividing by 10.0 keeps the fraction that the rounding needs.
  const sr::PrefsStore bests(dir_ / "daily.json", nullptr);
  // Kept to the millisecond, shown to the hundredth.
  EXPECT_EQ(std::lround(bests.GetInt("2027-01-04") / 10.0), std::lround(std::stod(time) * 100));
  // The daily race touches none of the designed cycle's keys.
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json") && Stored("currentLevel") > 1);
  EXPECT_EQ(Stored("Finished"), -1);

  const sr::test::GameOutcome other =
      Play("0.3 press DailyButton\n1.0 quit\n", {"--daily-date", "2027-01-05"});
  const std::string otherMade = MadeLine(other.Output(), "generated/daily_2027-01-05.json");
  ASSERT_FALSE(otherMade.empty()) << other.Output();
  // The last 17 characters are the sixteen scene digits and the closing bracket. The full lines
  // would differ anyway, because the date is part of the file name.
  EXPECT_NE(otherMade.substr(otherMade.size() - 17), made.substr(made.size() - 17))
      << "another day, another level";
}

TEST_F(PastTheDesignedLevels, ALostDailyRaceKeepsNoTimeEvenWonByTheDevelopersKeyAfterwards) {
  const sr::test::GameOutcome run =
      Play("0.3 press DailyButton\n1.0 press StartButton\n3.0 key S\n4.0 key A\n5.0 quit\n",
           {"--dev", "--daily-date", "2027-01-04"});
  ASSERT_EQ(run.status, 0) << run.Output();
  // Shows that the win after the loss was really handled, so the absence of a winning time below
  // is not just a key press that went unnoticed.
  EXPECT_NE(run.Output().find("OnWinLevel trigerred"), std::string::npos) << run.Output();
  EXPECT_EQ(run.Output().find("Daily race 2027-01-04 won"), std::string::npos) << run.Output();
  EXPECT_FALSE(fs::exists(dir_ / "daily.json"));
}

TEST(DailyDateOption, TakesADayOfTheCalendarOnly) {
  // A day that 2027 does not have, a word, and a date without its leading zeros: each must end the
  // program with status 2 and be quoted in the message.
  for (const char* bad : {"2027-02-29", "tomorrow", "2027-1-4"}) {
    const sr::test::GameOutcome run = sr::test::RunGame({"--headless", "--daily-date", bad});
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_NE(run.err.find(std::string("--daily-date: \"") + bad + "\" is not a date"), std::string::npos)
        << run.err;
  }
}

}  // namespace

namespace {

// From the press until the level is made, a card says it is being made.
TEST(GeneratedLevelLoaderTest, TheCardShowsWhileTheLevelIsMade) {
  const fs::path dir = sr::test::MakeTempDir("stickrail-loading-");
  sr::test::WriteText(dir / "prefs.json", R"({"currentLevel": 1, "Finished": 1})");
  sr::test::WriteText(dir / "script.txt", "0.3 press EndlessButton\n");
  // This test runs the session inside the test process, so GameStarter is reset both before and
  // after it to keep state from leaking between tests.
  GameStarter::ResetForNewRun();
  sr::CommandLine o;
  o.headless = o.quiet = true;
  o.dataDir = dir.string();
  o.script = (dir / "script.txt").string();
  bool shown = false;
  {
    // The inner block destroys the session before GameStarter is reset and the directory removed;
    // shown lives outside it so that the result can be checked after the cleanup.
    sr::GameSession session(o);
    ASSERT_EQ(session.Start().Message(), "");
    // Sixty frames make one second, and the press at 0.3 s falls near frame 18. The card may be up
    // only briefly, so every frame is looked at until it is seen once.
    for (int frame = 0; frame < 60 && !shown; ++frame) {
      ASSERT_EQ(session.Frame(1.0f / 60.0f).Message(), "");
      const auto* loader = session.GetEngine().FindFirst<GeneratedLevelLoader>();
      const sr::Entity* card = loader ? loader->panel.Get() : nullptr;
      shown = card && card->ActiveInHierarchy();
    }
  }
  GameStarter::ResetForNewRun();
  fs::remove_all(dir);
  EXPECT_TRUE(shown);
}

}  // namespace
