/*
 * Checks the game's command line, its number and input script parsers, and whole runs of the game.
 * The parser tests call the functions in-process and look at the status, the message and the
 * values stored; the run tests start the game through RunGame and judge it by exit status, printed
 * text and the files it leaves. Runs that store something get --data-dir inside a temporary
 * folder, so a stored level or event reaches another run just when a test gives both the same
 * folder. Usage errors and scripts that do not parse are expected to end with status 2.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "app/app_commands.h"
#include "app/command_line.h"
#include "app/input_script.h"
#include "app/number_text.h"
#include "support/game_process.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

namespace {

using sr::test::ReadText;
using sr::test::RunGame;

// Nothing here deletes the folder: the tests that call it end with remove_all, which a failed
// ASSERT skips because it returns from the test.
std::filesystem::path TempDir() { return sr::test::MakeTempDir("stickrail-app-"); }

TEST(CommandLineTest, RefusesBadUsageWithAMessage) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // 0x1p-1 is hexadecimal for 0.5, a scale WorldTarget accepts, so that case is about the spelling
  // and not the range. The repeats show that an option is refused the second time whatever its
  // values are, and that --help and -h count as the same option.
  const Case cases[] = {
      {{"--fps", "0"}, "--fps"},
      {{"--seconds", "soon"}, "--seconds"},
      {{"--scene"}, "needs a value"},
      {{"--frobnicate"}, "unknown option"},
      {{"--data-dir", ""}, "--data-dir"},
      {{"--render-scale", "0.4"}, "--render-scale"},
      {{"--render-scale", "nan"}, "--render-scale"},
      {{"--anti-aliasing", "yes"}, "--anti-aliasing"},
      {{"--seconds", "0x10"}, "--seconds: \"0x10\" is not a number of seconds"},
      {{"--from", " 5"}, "--from"},
      {{"--render-scale", "0x1p-1"}, "--render-scale"},
      {{"--fps", "0x10"}, "--fps"},
      {{"--seconds", "1", "--headless", "--seconds", "2"}, "--seconds is given more than once"},
      {{"--headless", "--headless"}, "--headless is given more than once"},
      {{"--screenshot", "1", "a.png", "--screenshot", "2", "b.png"}, "--screenshot is given more than once"},
      {{"--help", "-h"}, "--help is given more than once"},
  };
  for (const auto& c : cases) {
    // A fresh CommandLine for each case keeps options set by one case from counting as repeats in
    // the next.
    sr::CommandLine options;
    const sr::Status parsed = sr::ParseCommandLine(c.args, options);
    EXPECT_FALSE(parsed);
    // The expected text may stand anywhere in the message, so the short entries ask just that the
    // option is named.
    EXPECT_NE(parsed.Message().find(c.message), std::string::npos) << parsed.Message();
  }
  // The same refusals seen from outside: the process ends with status 2, and the message on
  // standard error carries the program's name in front.
  EXPECT_EQ(RunGame({"--frobnicate"}).status, 2);
  const sr::test::GameOutcome twice = RunGame({"--seconds", "1", "--seconds", "2", "--headless"});
  EXPECT_EQ(twice.status, 2);
  EXPECT_NE(twice.err.find("stickrail: --seconds is given more than once"), std::string::npos) << twice.err;
}

// A command that would be skipped for another is refused before either runs: nothing is stored, nothing
// validated, and never exit 0 where the command alone would have failed.
TEST(CommandLineTest, ACommandGivenWithAnotherIsAUsageError) {
  const auto dir = TempDir();
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // The two commands are named in a fixed order, not as typed: "--validate --reset-level" is
  // answered with "--reset-level and --validate".
  const Case cases[] = {
      {{"--validate", "--analytics-dump"}, "--validate and --analytics-dump are separate commands"},
      {{"--demo", "list", "--validate"}, "--validate and --demo list are separate commands"},
      {{"--validate", "--reset-level"}, "--reset-level and --validate are separate commands"},
      {{"--set-level", "3", "--validate"}, "--set-level and --validate are separate commands"},
      {{"--set-level", "3", "--clean-prefs"}, "--set-level and --clean-prefs are separate commands"},
      {{"--reference", "--analytics-dump"}, "--analytics-dump and --reference are separate commands"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // All cases share one data folder, and a prefs.json in it would show that a command had stored
    // something before the refusal.
    args.insert(args.end(), {"--data-dir", (dir / "data").string()});
    const sr::test::GameOutcome run = RunGame(args);
    EXPECT_EQ(run.status, 2) << c.message << "\n" << run.Output();
    EXPECT_FALSE(run.signalled);
    EXPECT_NE(run.err.find(std::string("stickrail: ") + c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("level"), std::string::npos) << "a command ran: " << run.out;
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "prefs.json")) << c.message;
  }
  // Forgetting the stored level both ways is still one command, and --help goes with anything.
  EXPECT_EQ(RunGame({"--reset-level", "--clean-prefs", "--data-dir", (dir / "data").string()}).status, 0);
  EXPECT_EQ(RunGame({"--help", "--validate", "--analytics-dump"}).status, 0);
  std::filesystem::remove_all(dir);
}

// Reads the option names out of the parser's source text, so a new option without help or README
// text fails here with no list to keep up to date. It relies on the parser comparing each argument
// in the form given by the marker below.
TEST(CommandLineTest, EveryOptionTheParserKnowsIsInTheHelpAndTheReadme) {
  const std::filesystem::path source(STICKRAIL_SOURCE_DIR);
  const std::string parser = ReadText(source / "src/app/command_line.cpp");
  const std::string readme = ReadText(source / "README.md");
  const std::string help = RunGame({"--help"}).out;
  int options = 0;
  const std::string marker = "a == \"--";
  for (size_t at = parser.find(marker); at != std::string::npos; at = parser.find(marker, at + 1)) {
    // The marker is 8 characters long and ends with the two dashes, so stepping back 2 from its
    // end lands on the first dash. For a comparison with "--fps" the text from there to the
    // closing quote is --fps.
    const size_t start = at + marker.size() - 2;
    const std::string option = parser.substr(start, parser.find('"', start) - start);
    ++options;
    EXPECT_NE(help.find("[" + option), std::string::npos) << option << " is not in the usage line of --help";
    // The space after the name makes this a match of the whole option; without it a longer option
    // that begins the same way would do.
    EXPECT_NE(help.find("  " + option + " "), std::string::npos) << option << " is not explained in --help";
    EXPECT_NE(readme.find("[" + option), std::string::npos) << option << " is not in the README";
  }
  // If the parser's comparisons were written differently the loop would find nothing and pass
  // without checking anything; this floor makes that a failure.
  EXPECT_GT(options, 20);
}

TEST(CommandLineTest, AnExceptionThatReachesMainIsAMessageAndStatus2) {
  EXPECT_EQ(sr::RunGuarded([] { return 1; }), 1);
  // The lambdas spell out their int result because a body that just throws is deduced to return
  // void, which std::function<int()> does not take. The thrown 42 is not a std::exception and has
  // no what(), hence the fixed wording for it.
  const struct {
    std::function<int()> run;
    const char* message;
  } cases[] = {
      {[]() -> int { throw std::ios_base::failure("basic_filebuf::underflow error reading the file"); },
       "stickrail: unexpected failure: basic_filebuf::underflow error reading the file"},
      {[]() -> int { throw 42; }, "stickrail: unexpected failure: an unknown exception"},
  };
  for (const auto& c : cases) {
    // The capture has to begin before RunGuarded writes; GetCapturedStderr then ends it and hands
    // over the text.
    testing::internal::CaptureStderr();
    EXPECT_EQ(sr::RunGuarded(c.run), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(c.message), std::string::npos) << c.message;
  }
}

// Decimal numbers in every spelling of one (a sign, a fraction, an exponent), and nothing else.
TEST(CommandLineTest, NumbersAreDecimal) {
  // These values all have an exact binary form, so the comparison below can be exact too.
  const std::pair<const char*, double> numbers[] = {{"2", 2},    {"+5", 5},   {"+2.5", 2.5}, {"-2", -2},
                                                    {"1e1", 10}, {".5", 0.5}, {"5.", 5},     {"+.5", 0.5}};
  for (const auto& [text, value] : numbers) {
    double parsed = 0;
    EXPECT_TRUE(sr::ParseFiniteNumber(text, parsed)) << text;
    EXPECT_EQ(parsed, value) << text;
  }
  // 1e999 is well formed but larger than a double can hold, and is refused rather than turned into
  // infinity. "2 " and "1.2.3" begin with a good number, so the parser has to look at the whole
  // text.
  for (const char* text : {"", "+", "-", "+-2", "++2", "0x10", "1e999", "nan", "inf", "2 ", " 2", "1,5", ".",
                           "e5", "1e", "1e+", "1.2.3"}) {
    // No beginning of these texts reads as 7, so a half-finished parse that wrote its result, such
    // as 2 from "2 ", would show.
    double parsed = 7;
    EXPECT_FALSE(sr::ParseFiniteNumber(text, parsed)) << text;
    EXPECT_EQ(parsed, 7) << text << ": a refused text leaves the number as it was";
  }
}

TEST(CommandLineTest, RenderScaleAndAntiAliasingAreOptional) {
  sr::CommandLine options;
  const sr::Status parsed =
      sr::ParseCommandLine({"--render-scale", "0.75", "--anti-aliasing", "off"}, options);
  ASSERT_TRUE(parsed) << parsed.Message();
  EXPECT_EQ(options.renderScale, 0.75);
  // "off" is a value that is present and false, while an option not given holds no value.
  // Comparing with false tells them apart, since an empty optional is not equal to false;
  // EXPECT_FALSE would just ask whether a value is there.
  EXPECT_EQ(options.antiAliasing, false);
  sr::CommandLine defaults;
  ASSERT_TRUE(sr::ParseCommandLine({}, defaults));
  EXPECT_FALSE(defaults.renderScale);
  EXPECT_FALSE(defaults.antiAliasing);
}

TEST(InputScriptTest, ABadLineNamesTheFileAndTheLine) {
  // Comment lines count towards the line number, and a line whose time is earlier than the one
  // before it is an error of the later line.
  const std::pair<const char*, const char*> cases[] = {
      {"1.0 tap 10\n", "s.txt:1:"},
      {"# fine\n1.0 swipe sideways\n", "s.txt:2:"},
      {"2.0 key A\n1.0 key A\n", "s.txt:2:"},
      {"1.0 touch began x 1 2\n", "s.txt:1:"},
      {"soon quit\n", "s.txt:1:"},
      {"0x10 quit\n", "s.txt:1:"},
      {"1 tap 0x10 5\n", "s.txt:1:"},
      {"1 tap inf 5\n", "s.txt:1:"},
      {"# frames\n1 dt 1e-300\n", "s.txt:2:"},
  };
  for (const auto& [text, where] : cases) {
    const auto commands = sr::ParseInputScript(text, "s.txt");
    EXPECT_FALSE(commands) << text;
    // rfind with position 0 can match at the very start alone, so this asks that the message
    // begins with the file and line.
    EXPECT_EQ(commands.Message().rfind(where, 0), 0u) << commands.Message();
  }
  const auto commands = sr::ParseInputScript(
      "1 tap 5 5\n1.5 swipe left # comment\n2 press StartButton\n3 key LEFT\n4 quit\n", "ok");
  ASSERT_TRUE(commands) << commands.Message();
  EXPECT_EQ(commands.Value().size(), 5u);
}

// A frame time moves the clock on by at least a tenth of a millisecond and at most a second: one that
// rounds to nothing would run frames for ever.
TEST(InputScriptTest, FrameTimesAreTakenWithinTheirBoundsOnly) {
  // Both bounds belong to the range: 0.0001 and 1 are taken, 0.0000999 and 1.0001 are not. 1e-4 is
  // the lower bound in another spelling.
  const std::pair<const char*, bool> cases[] = {
      {"0.0001", true},  {"0.0000999", false}, {"1", true},     {"1.0001", false},
      {"1e-300", false}, {"0", false},         {"-0.5", false}, {"1e-4", true},
  };
  for (const auto& [dt, taken] : cases) {
    const auto commands = sr::ParseInputScript(std::string("2 dt ") + dt + "\n", "s.txt");
    EXPECT_EQ(static_cast<bool>(commands), taken) << dt << ": " << commands.Message();
    if (!taken) {
      // The message repeats the number as the script spelled it, so 1e-300 is not shown rounded to
      // 0.
      EXPECT_EQ(commands.Message(),
                std::string("s.txt:1: a frame time is from 0.0001 to 1 seconds, not ") + dt);
    }
  }
}

TEST(GameRunTest, ARecordedAutoplayRaceReplaysToTheSameEndAndLog) {
  auto dir = TempDir();
  // The recording holds the input but the seed is passed again for the replay, which gets no
  // --autoplay: its moves come from the script. Separate data folders keep what the first run
  // stored out of the second.
  auto first = RunGame({"--headless", "--autoplay", "--seconds", "40", "--seed", "3", "--record",
                        (dir / "rec.txt").string(), "--log", (dir / "a.jsonl").string(), "--data-dir",
                        (dir / "a").string()});
  // Without --seconds: the recording's closing line ends the replay where the run ended.
  auto second = RunGame({"--headless", "--script", (dir / "rec.txt").string(), "--seed", "3", "--log",
                         (dir / "b.jsonl").string(), "--data-dir", (dir / "b").string()});
  ASSERT_EQ(first.status, 0);
  ASSERT_EQ(second.status, 0);
  EXPECT_EQ(first.out, second.out);
  // Two empty outputs would be equal as well, so the end line has to be there.
  EXPECT_NE(first.out.find("stickrail: scene "), std::string::npos);
  EXPECT_EQ(ReadText(dir / "a.jsonl"), ReadText(dir / "b.jsonl"));
  const std::string recording = ReadText(dir / "rec.txt");
  // The search starts at the character before the final newline, so it finds the newline that ends
  // the line before the last, and the last line begins one further on. With a single line rfind
  // gives npos, and adding 1 wraps to 0, the start of the text.
  const std::string closing = recording.substr(recording.rfind('\n', recording.size() - 2) + 1);
  EXPECT_EQ(closing.rfind("40.0000", 0), 0u) << closing;  // the last frame's time, float steps added up
  EXPECT_EQ(closing.substr(closing.size() - 6), " quit\n") << closing;
  std::filesystem::remove_all(dir);
}

// A quit line ends the run once its clock reaches the line's time, after the frame that ends there; a quit
// at 0 runs no frame at all.
TEST(GameRunTest, AQuitLineEndsTheRunWhenItsTimeHasCome) {
  auto dir = TempDir();
  // The third case shows that other input at time 0 does not bring about a frame before the quit.
  const std::pair<const char*, const char*> cases[] = {
      {"0 quit\n", "after 0.00 s"},
      {"0.5 quit\n", "after 0.50 s"},
      {"0 tap 1 1\n0 quit\n", "after 0.00 s"},
  };
  for (const auto& [script, ends] : cases) {
    // The unnamed stream is destroyed at the end of this statement, which writes the file out and
    // closes it before the game reads it.
    std::ofstream(dir / "quit.txt") << script;
    // There is no --seconds here, so the quit line is what ends the run.
    const auto run = RunGame({"--headless", "--scene", "1", "--script", (dir / "quit.txt").string(),
                              "--data-dir", (dir / "d").string()});
    EXPECT_EQ(run.status, 0) << script;
    EXPECT_NE(run.out.find(std::string("scene 1 level 1 running ") + ends), std::string::npos)
        << script << run.out;
  }
  std::filesystem::remove_all(dir);
}

TEST(GameRunTest, AScriptThatCannotBeParsedStopsTheRunWithStatus2) {
  auto dir = TempDir();
  std::ofstream(dir / "bad.txt") << "1.0 press\n";
  // The run would last a second and end normally if the script were ignored, so status 2 shows
  // that the error stopped it.
  auto run = RunGame({"--headless", "--seconds", "1", "--script", (dir / "bad.txt").string(), "--data-dir",
                      (dir / "d").string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("bad.txt:1:"), std::string::npos) << run.Output();
  std::filesystem::remove_all(dir);
}

TEST(GameRunTest, TheEndLineTellsAWinOrLossForcedByTheDeveloperKeys) {
  struct Case {
    const char* keys;
    const char* result;
  };
  // The keys skip the once-per-level guard, so a later key overrides an earlier one; F5 plays the level
  // again.
  const Case cases[] = {{"0.5 key A\n", "won"},
                        {"0.5 key S\n", "lost"},
                        {"0.5 key A\n0.7 key S\n", "lost"},
                        {"0.5 key S\n0.7 key A\n", "won"},
                        {"0.5 key A\n0.7 key F5\n", "running"}};
  auto dir = TempDir();
  int run_index = 0;
  for (const Case& c : cases) {
    // The quit comes after the latest key, at 0.7, because a script's times may not go backwards.
    // It also leaves the game some time to act on that key.
    std::ofstream(dir / "keys.txt") << c.keys << "1.0 quit\n";
    // A data folder each: a win keeps the next level, and the next case must start on level 1 again.
    auto run = RunGame({"--headless", "--dev", "--scene", "1", "--script", (dir / "keys.txt").string(),
                        "--data-dir", (dir / ("d" + std::to_string(run_index++))).string()});
    EXPECT_EQ(run.status, 0) << c.keys;
    EXPECT_NE(run.out.find(std::string("level 1 ") + c.result + " after"), std::string::npos)
        << c.keys << run.out;
  }
  std::filesystem::remove_all(dir);
}

TEST(GameRunTest, ThePilotPlaysTheTwentyLevelsInOrderAndTheCycleIsReportedOnce) {
  auto dir = TempDir();
  // The twentieth level is won about 1035 s in; stop before the second cycle's first win, about 36 s later.
  auto run = RunGame({"--headless", "--autoplay", "--seconds", "1050", "--data-dir", (dir / "d").string(),
                      "--log", (dir / "log.jsonl").string()});
  ASSERT_EQ(run.status, 0);
  // The events are read back by a second process from the first one's data folder, one JSON object
  // to a line.
  auto dump = RunGame({"--analytics-dump", "--data-dir", (dir / "d").string()});
  // A win is stored with the number of the level that comes next, so level 1 gives "level_started
  // 1,level_complete 2," and the last win gives "level_complete 21,". Comparing the whole string
  // leaves no room for a repeated or missing event, nor for one more after the last win.
  std::string expected;
  for (int level = 1; level <= 20; ++level)
    expected +=
        "level_started " + std::to_string(level) + ",level_complete " + std::to_string(level + 1) + ",";
  std::string seen;
  std::istringstream lines(dump.out);
  for (std::string line; std::getline(lines, line);) {
    auto event = nlohmann::json::parse(line);
    seen += event["event"].get<std::string>() + " " + std::to_string(event["level"].get<int>()) + ",";
  }
  EXPECT_EQ(seen, expected);
  auto prefs = nlohmann::json::parse(ReadText(dir / "d" / "prefs.json"));
  // After the last level the stored level goes back to 1 and not on to 21; Finished records that
  // the cycle was completed.
  EXPECT_EQ(prefs["currentLevel"], 1);
  EXPECT_EQ(prefs["Finished"], 1);
  EXPECT_NE(ReadText(dir / "log.jsonl").find("All levels are finished!"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
