// The level builder through the game binary (--make-levels): the committed scenes are what it writes, a
// broken or hostile layout is refused at once by file and item with nothing written, and a new layout file
// alone makes a level that validates and plays.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_process.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using sr::test::ReadText;
using sr::test::RunGame;
using sr::test::WriteText;

// A path fixed at build time. The tests take the committed assets and layouts from here and only
// read them; what they write themselves goes to temporary folders.
const fs::path kSource = STICKRAIL_SOURCE_DIR;

// Reads and parses the file afresh on each call, so the caller owns the result and may change it.
// Text that is not valid JSON throws here, which fails the calling test.
Json ShippedLayout(int level) {
  return Json::parse(ReadText(kSource / "assets/layouts" / ("level" + std::to_string(level) + ".json")));
}

// Gives paths relative to `root`, so the same names can be looked up under another folder. They
// are sorted because a directory walk has no fixed order, and folders themselves are left out, so
// an empty one leaves no trace.
std::vector<std::string> FilesUnder(const fs::path& root) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).string());
  std::sort(files.begin(), files.end());
  return files;
}

// The first lines where two texts differ, enough to see what changed.
std::string FirstDifference(const std::string& committed, const std::string& written) {
  std::istringstream a(committed), b(written);
  // Runs until both texts are used up. The shorter one yields empty strings from its end on, so an
  // extra line with words in it is reported against an empty one, while texts that differ only in
  // newlines at their end count as equal.
  for (int line = 1; a || b; ++line) {
    std::string left, right;
    std::getline(a, left);
    std::getline(b, right);
    if (left != right)
      return "line " + std::to_string(line) + ":\n  committed: " + left + "\n  written:   " + right;
  }
  return "";
}

// The comparison goes both ways: each file the tool writes must match its committed twin, and each
// committed level scene must be among the files written. The first check alone would miss a
// leftover scene, the second alone a changed one.
TEST(LevelTool, CommittedLevelsAreWhatTheToolWrites) {
  const fs::path out = sr::test::MakeTempDir("stickrail-make-levels-");
  const sr::test::GameOutcome run = RunGame({"--make-levels", "--out", out.string()});
  ASSERT_EQ(run.status, 0) << run.Output();
  const std::vector<std::string> written = FilesUnder(out);
  // At least 20 files under scenes/ are required. Without this a run that wrote nothing would
  // pass, as the loop below would have nothing to compare.
  EXPECT_GT(std::count_if(written.begin(), written.end(),
                          [](const std::string& f) { return f.rfind("scenes/", 0) == 0; }),
            19);
  for (const std::string& file : written) {
    // The newline at the end pins the whole name, so a longer name that merely starts the same way
    // does not count.
    EXPECT_NE(run.out.find("wrote " + file + "\n"), std::string::npos) << run.out;
    const fs::path committed = kSource / "assets" / file;
    ASSERT_TRUE(fs::exists(committed)) << "assets/" << file << " is written by the tool but not committed";
    const std::string difference = FirstDifference(ReadText(committed), ReadText(out / file));
    EXPECT_TRUE(difference.empty())
        << "assets/" << file << " differs from what build/stickrail --make-levels writes ("
        << "run it and commit what it writes, never edit those files by hand), at " << difference;
  }
  // A level the tool no longer writes would still be played from a stale file.
  for (const auto& entry : fs::directory_iterator(kSource / "assets/scenes")) {
    const std::string name = entry.path().filename().string();
    // Only names that begin with "level" are held to this; other scenes in the folder need not
    // come from the tool.
    if (name.rfind("level", 0) == 0) {
      EXPECT_TRUE(std::count(written.begin(), written.end(), "scenes/" + name))
          << "assets/scenes/" << name << " is not written by the tool";
    }
  }
  fs::remove_all(out);
}

// A layouts folder with shipped layouts 1 and 2, level 2 broken by `breakIt`, and the output folder the tool
// is given (and must leave unmade).
class BrokenLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = sr::test::MakeTempDir("stickrail-layouts-");
    fs::create_directories(dir_ / "layouts");
    // Level 1 stays whole and the numbering has no hole once a test adds level 2, so a refusal can
    // only be about what that test put there.
    WriteText(dir_ / "layouts/level1.json", ShippedLayout(1).dump(2));
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Layouts() const { return dir_ / "layouts"; }
  fs::path BrokenFile() const { return Layouts() / "level2.json"; }

  // Runs the tool with a short deadline: a case that hangs or works for long is killed and fails.
  sr::test::GameOutcome Make() {
    sr::test::RunOptions quick;
    quick.deadlineSeconds = 1;
    return RunGame({"--make-levels", "--layouts", Layouts().string(), "--out", (dir_ / "out").string()},
                   quick);
  }

  // The message is looked for in the error stream as a part of the text, so `says` may be just its
  // beginning. A deadline or a signal is checked apart from the status, to tell a hang or a crash
  // from a refusal, and "unexpected failure" must be absent, so that a general error report does
  // not pass for one that names the fault. The output folder is not cleared between the cases of a
  // test: once one case creates it, the later ones fail too, so look at the first failure.
  void ExpectRefused(const sr::test::GameOutcome& run, int status, const std::string& says) {
    EXPECT_FALSE(run.timedOut) << "still at work after the deadline";
    EXPECT_FALSE(run.signalled) << run.Output();
    EXPECT_EQ(run.status, status) << run.Output();
    EXPECT_NE(run.err.find(says), std::string::npos) << "expected\n  " << says << "\nin:\n" << run.Output();
    EXPECT_EQ(run.err.find("unexpected failure"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir_ / "out")) << "the tool wrote files despite the error";
  }

  fs::path dir_;
};

struct LayoutCase {
  const char* name;
  // Edits a fresh copy of level 2 in place, so no case sees the changes of another.
  std::function<void(Json&)> breakIt;
  const char* says;  // in the messages, after "level2.json: "
};

// Parsed once on first use and handed out as const; a case that needs to change the layout copies
// it first.
const Json& Level2() {
  static const Json layout = ShippedLayout(2);
  return layout;
}

// Repeats the sum the nitro case puts into its layout, so the expected message follows the shipped
// rail: an end of 1000 would give "1010".
std::string MiddleEndPlus10() { return std::to_string(Level2()["rails"]["Middle"]["end"].get<int>() + 10); }

// The designer's slips, each refused with exit status 1.
TEST_F(BrokenLayout, BrokenLayoutsAreRefusedByName) {
  const LayoutCase cases[] = {
      {"a misspelt rail", [](Json& l) { l["walls"][0]["rail"] = "Rigth"; },
       "walls[0]: \"rail\" must be one of Left, Middle, Right, not \"Rigth\", did you mean \"Right\"?"},
      {"a trigger without its zone",
       [](Json& l) {
         // Both edits are needed whatever rule the shipped rival has: the first makes it wait for
         // a trigger, the second takes away the zone, and erasing a key that is not there does
         // nothing.
         l["rivals"][0]["delay"] = "DelayByTrigger";
         l["rivals"][0].erase("zone");
       },
       "rivals[0]: a rival started by a trigger needs the \"zone\""},
      {"a misspelt field", [](Json& l) { l["boosters"][0]["speedBost"] = 1.5; },
       "boosters[0]: unknown field \"speedBost\", did you mean \"speedBoost\"?"},
      {"a nitro past its rail's end",
       [](Json& l) {
         // The braces of key and value pairs become one object, added at the end of the array. The
         // expected message relies on that place.
         l["nitros"].push_back({{"rail", "Middle"}, {"z", l["rails"]["Middle"]["end"].get<int>() + 10}});
       },
       ""},  // filled in below: the z depends on the layout
      {"difficulty rules that do not exist", [](Json& l) { l["rules"] = "drafty"; },
       "\"rules\" must be one of held, draft, not \"drafty\", did you mean \"draft\"?"},
      {"an item that is no object", [](Json& l) { l["walls"][0] = 5; },
       "walls[0]: must be an object with rail, z"},
      {"a negative speed", [](Json& l) { l["player"]["limit"] = -50; },
       "player: \"limit\" must be a number above 0, not -50"},
      // The middle rail has ended by then: a player on the left rail could not get away.
      {"a gap with no way round",
       [](Json& l) {
         // The outer braces make an array of one object, which replaces any gaps the left rail
         // had, so the message can name gaps[0].
         l["rails"]["Left"]["gaps"] = {{{"z", l["rails"]["Middle"]["end"].get<int>() + 40}, {"length", 10}}};
       },
       "rails/Left/gaps[0]: no neighbouring rail runs beside the gap"},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    Json layout = Level2();
    c.breakIt(layout);
    WriteText(BrokenFile(), layout.dump(2));
    // An empty `says` marks the nitro case. The size is taken after the edit, so the last index is
    // the added nitro: three shipped nitros become four, and the message must name nitros[3].
    const std::string says = *c.says ? c.says
                                     : "nitros[" + std::to_string(layout["nitros"].size() - 1) +
                                           "]: on Middle at " + MiddleEndPlus10() +
                                           " it lies past the rail's end";
    ExpectRefused(Make(), 1, "level2.json: " + says);
  }
  SCOPED_TRACE("a file cut in half");
  const std::string text = Level2().dump(2);
  // The first half of an object's text lacks its closing brace, so it cannot be valid JSON
  // wherever the cut falls.
  WriteText(BrokenFile(), text.substr(0, text.size() / 2));
  ExpectRefused(Make(), 1, "level2.json: not valid JSON");
}

// Values that once hung the tool, made it write what the game cannot read, or stopped it half-way; each is
// refused before anything is computed from it.
TEST_F(BrokenLayout, HostileLayoutsAreRefusedAtOnceByNameWritingNothing) {
  // Returns an edit that puts one value at a JSON pointer such as /rails/Left/end. Both arguments
  // are captured by copy, as the edit runs long after this call has returned.
  const auto set = [](const char* pointer, Json value) {
    return [pointer, value](Json& l) { l[Json::json_pointer(pointer)] = value; };
  };
  // Replaces the whole list of hills but leaves the bumps alone; a case whose numbers depend on
  // the bumps has to deal with them itself.
  const auto hills = [](std::vector<Json> waves) {
    return [waves](Json& l) { l["ground"]["hills"] = waves; };
  };
  const auto wave = [](double amplitude, double wavelength) {
    return Json{{"amplitude", amplitude}, {"wavelength", wavelength}, {"phase", 0}};
  };
  // Some values break a limit of their own, others pass it and fail only in combination: a spacing
  // of 0.1 is just within "0.1 or more", yet is refused for the length of the rail. 1e308 still
  // fits a double, so it gets past the parser and has to be caught by the range check.
  const LayoutCase cases[] = {
      {"a rail end of 1e308", set("/rails/Left/end", 1e308),
       "rails/Left: \"end\" must be a number of at most 10000, not 1e+308"},
      {"a rail end of 30000", set("/rails/Right/end", 30000),
       "rails/Right: \"end\" must be a number of at most 10000, not 30000"},
      {"a spacing of 1e-9", set("/ground/spacing", 1e-9),
       "ground: \"spacing\" must be a number of 0.1 or more, not 1e-09"},
      {"a spacing of 0.1", set("/ground/spacing", 0.1), "rails/Left: at a spacing of 0.1 a rail of "},
      {"a huge amplitude", hills({wave(1e300, 100)}),
       "ground/hills[0]: \"amplitude\" must be a number from -10000 to 10000, not 1e+300"},
      {"an amplitude of 1e6", hills({wave(-1e6, 100)}),
       "ground/hills[0]: \"amplitude\" must be a number from -10000 to 10000, not -1000000"},
      {"hills rising past a rail's limits together",
       [&](Json& l) {
         // Each wave is within the 10000 allowed to one amplitude, but 6000 + 6000 is 12000. The
         // bumps are erased so that they cannot add to the figure in the message.
         hills({wave(6000, 100), wave(6000, 300)})(l);
         l["ground"].erase("bumps");
       },
       "ground: the hills and bumps together rise or fall up to 12000 units, more than the 10000 a rail's "
       "points may"},
      {"hills that zigzag past a rail's length", hills({wave(5000, 80)}),
       "rails/Left: the rail's points span"},
      {"a wavelength of 5e-324", hills({wave(1, 5e-324)}),
       "ground/hills[0]: \"wavelength\" must be a number of 1 or more, not 5e-324"},
      {"a phase of 1e9", [](Json& l) { l["ground"]["hills"][0]["phase"] = 1e9; },
       "ground/hills[0]: \"phase\" must be a number from -1000 to 1000, not 1000000000"},
      {"a top speed of 1e10", set("/player/limit", 1e10),
       "player: \"limit\" must be a number of at most 1000000000, not 10000000000"},
      {"a rail shorter than its spacing", set("/rails/Middle/end", 5),
       "rails/Middle: a rail of 5 units is shorter"},
      {"too many hills and bumps",
       [&](Json& l) {
         // One hundred hills reach the limit exactly and the single bump makes 101. The amplitudes
         // are tiny, 100 times 0.01 being 1 unit, so that the count is what gets refused and not
         // the height.
         hills(std::vector<Json>(100, wave(0.01, 100)))(l);
         l["ground"]["bumps"] = {{{"z", 100}, {"halfWidth", 50}, {"height", 1}}};
       },
       "ground: a level has at most 100 hills and bumps together, not 101"},
      {"too many track objects",
       [](Json& l) {
         // Walls, boosters, teeters and gaps share one limit with the nitros, so they are all
         // emptied to make the total exactly 1001, one too many.
         l["walls"] = l["boosters"] = l["teeters"] = Json::array();
         for (const char* rail : {"Left", "Middle", "Right"}) l["rails"][rail].erase("gaps");
         l["nitros"] = std::vector<Json>(1001, {{"rail", "Left"}, {"z", 100}});
       },
       "a level has at most 1000 walls, nitros, boosters, teeters and gaps together, not 1001"},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    Json layout = Level2();
    c.breakIt(layout);
    WriteText(BrokenFile(), layout.dump(2));
    ExpectRefused(Make(), 1, std::string("level2.json: ") + c.says);
  }

  {
    SCOPED_TRACE("nesting past the parser's limit");
    Json layout = Level2();
    Json deep = Json::array();
    // Each pass wraps the last array in another, giving 101 levels. Json::array is spelt out
    // because plain braces around a single value may copy it instead of wrapping it, depending on
    // the compiler.
    for (int i = 0; i < 100; ++i) deep = Json::array({deep});
    layout["about"] = deep;
    WriteText(BrokenFile(), layout.dump());
    ExpectRefused(Make(), 1, "level2.json: not valid JSON: at /about/0/0/0");
  }
  SCOPED_TRACE("a finish of 10**400");
  std::string text = Level2().dump(2);
  // A double ends near 1.8e308, so Json cannot hold 10**400 and the number is put into the text
  // instead. The search string has the one space after the colon that dump(2) writes; if it were
  // not found, replace would throw and the test would fail.
  const std::string finish = "\"finish\": " + Level2()["finish"].dump();
  text.replace(text.find(finish), finish.size(), "\"finish\": 1" + std::string(400, '0'));
  WriteText(BrokenFile(), text);
  ExpectRefused(Make(), 1, "level2.json: not valid JSON: at line");
}

// What is no layout file at all: each refused by name without being read, exit status 2.
TEST_F(BrokenLayout, SpecialFilesAreRefusedWithoutBeingRead) {
  // These cases make the file itself rather than edit a layout. Reading a FIFO with no writer
  // would block and /dev/zero never ends, so a tool that opened and read them would run into the
  // deadline of Make. The large file is 4194305 bytes, one over the limit.
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* says;
  } cases[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       "level2.json is a FIFO, not a file"},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "level2.json is a device, not a file"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); },
       "level2.json is a directory, not a file"},
      {"a file past the size limit",
       [](const fs::path& p) { WriteText(p, std::string(4 * 1024 * 1024 + 1, ' ')); },
       "level2.json is larger than the limit of 4194304 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears whatever the last case left, a folder included, and removes a link rather than its
    // target. mkfifo and create_symlink fail when the name is already taken.
    fs::remove_all(BrokenFile());
    // An ASSERT inside `make` leaves only that function, so the refusal is still checked after a
    // failed setup.
    c.make(BrokenFile());
    ExpectRefused(Make(), 2, c.says);
  }
  fs::remove_all(BrokenFile());
}

// Level 1 from SetUp is present in the first cases, so level200.json leaves 2 to 199 missing: 198
// names, of which ten are listed and 188 counted. A leading zero and a number too big for a 32-bit
// int are refused as names.
TEST_F(BrokenLayout, TheLevelsMustBeNumberedWithoutHoles) {
  const struct {
    const char* file;
    const char* says;
  } cases[] = {
      {"level3.json", "without holes; missing: level2.json"},
      {"level200.json",
       "numbered 1 to 200 without holes; missing: level2.json, level3.json, level4.json, level5.json, "
       "level6.json, level7.json, level8.json, level9.json, level10.json, level11.json and 188 more"},
      {"level02.json", "level02.json: a layout is named levelN.json, N being its level number"},
      {"level99999999999.json", "level99999999999.json: a layout is named levelN.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteText(Layouts() / c.file, Level2().dump(2));
    ExpectRefused(Make(), 1, c.says);
    // Each case must start with level 1 alone, or the list of missing levels would change.
    fs::remove(Layouts() / c.file);
  }
  SCOPED_TRACE("no first level");
  fs::remove(Layouts() / "level1.json");
  WriteText(Layouts() / "level2.json", Level2().dump(2));
  ExpectRefused(Make(), 1, "numbered 1 to 2 without holes; missing: level1.json");
  fs::remove(Layouts() / "level2.json");
  SCOPED_TRACE("no layouts");
  ExpectRefused(Make(), 1, "no layouts (levelN.json) found");
}

// The folders the tool is given: missing, unusable, or named without the command.
TEST_F(BrokenLayout, FoldersThatCannotBeUsedAreExitStatus2) {
  // An ordinary file where a folder is expected, so no scenes folder can be made below it.
  WriteText(dir_ / "a-file", "");
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--make-levels", "--layouts", (dir_ / "none").string()}, "none: cannot list the layouts: "},
      {{"--make-levels", "--layouts", Layouts().string(), "--out", (dir_ / "a-file").string()},
       "a-file/scenes cannot be made: "},
      {{"--make-levels", "--out", ""}, "--out needs a folder name, not an empty one"},
      {{"--layouts", Layouts().string()}, "--layouts and --out go with --make-levels"},
      {{"--out", (dir_ / "out").string()}, "--out goes with --make-levels or --generate-level"},
  };
  // Runs the game directly because Make always passes the command and both folders, and these
  // cases need one of them absent or unusable.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const sr::test::GameOutcome run = RunGame(c.args);
    EXPECT_EQ(run.status, 2) << run.Output();
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.Output();
  }
  EXPECT_FALSE(fs::exists(dir_ / "out"));
}

// A scene that cannot be written (here a folder stands in its place) is exit status 2, and leaves nothing of
// its own half-written behind.
TEST_F(BrokenLayout, AWriteThatFailsIsExitStatus2AndLeavesNoPart) {
  for (const std::string file : {"scenes/level1.json", "build.json"}) {
    SCOPED_TRACE(file);
    const fs::path out = dir_ / "written";
    fs::remove_all(out);
    // Makes a folder with the very name of the file to be written, parents included, so that
    // writing this one file fails while its surroundings are usable.
    fs::create_directories(out / file);
    const sr::test::GameOutcome run =
        RunGame({"--make-levels", "--layouts", Layouts().string(), "--out", out.string()});
    EXPECT_EQ(run.status, 2) << run.Output();
    EXPECT_NE(run.err.find(file + " cannot be written: "), std::string::npos) << run.Output();
    // Unlike a refused layout, a failed write may leave finished files behind; only names
    // containing ".part" are ruled out.
    for (const std::string& left : FilesUnder(out)) EXPECT_EQ(left.find(".part"), std::string::npos) << left;
  }
}

// A designer adds level 21 with a layout file alone: the tool writes its scene and puts it in the build list,
// --validate checks it with the others, and the autoplay pilot wins it.
TEST(LevelTool, ANewLevelFromALayoutFileAloneIsValidatedAndPlayed) {
  const fs::path dir = sr::test::MakeTempDir("stickrail-new-level-");
  const fs::path assets = dir / "assets", layouts = dir / "layouts";
  // The tool writes into this copy and the game then runs from it, so the committed assets stay as
  // they are.
  fs::copy(kSource / "assets", assets, fs::copy_options::recursive);
  fs::copy(kSource / "assets/layouts", layouts, fs::copy_options::recursive);
  // The new level: level 3's plan, a draft, as it is not as hard as level 21 is held to be.
  Json layout = ShippedLayout(3);
  layout["about"] = "A new level written by a designer";
  layout["rules"] = "draft";
  WriteText(layouts / "level21.json", layout.dump(2));

  const auto tool = RunGame({"--make-levels", "--layouts", layouts.string(), "--out", assets.string()});
  EXPECT_EQ(tool.status, 0) << tool.Output();
  const Json scenes = Json::parse(ReadText(assets / "build.json"))["scenes"];
  // Twenty-one levels and one scene that is not a level. The new one is last, at index 21, which
  // is the number given to --scene below.
  ASSERT_EQ(scenes.size(), 22u) << scenes;
  EXPECT_EQ(scenes.back(), "scenes/level21.json");

  const auto validate = RunGame({"--validate", "--assets", assets.string()});
  EXPECT_EQ(validate.status, 0) << validate.Output();
  EXPECT_NE(validate.out.find("level 21: ok"), std::string::npos) << validate.out;

  // The data folder lies inside the temporary one, so whatever the run saves is removed with it.
  const auto play = RunGame({"--headless", "--autoplay", "--scene", "21", "--assets", assets.string(),
                             "--data-dir", (dir / "data").string(), "--seconds", "150"});
  // The pilot plays on after the win, so the race is judged by what the level manager says at the win.
  EXPECT_EQ(play.status, 0);
  EXPECT_NE(play.Output().find("Level 21 won"), std::string::npos) << play.Output();
  fs::remove_all(dir);
}

}  // namespace
