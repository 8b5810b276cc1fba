// Broken asset and script files, each in a copy of the project's assets: the game must stop with exit
// status 2 and a message naming the file and the place, and never crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/game_process.h"
#include "support/text_file.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

using sr::test::ReadText;
using sr::test::WriteText;

// Edits one JSON file of the asset copy at a JSON pointer.
std::function<void(const fs::path&)> SetJson(std::string file, std::string pointer, Json value) {
  // Copies are captured because the parameters are gone by the time the test body runs this edit.
  return [=](const fs::path& assets) {
    Json j = Json::parse(ReadText(assets / file));
    // A pointer may also name something that isn't there yet: an unknown key such as "bogus" is
    // added to its object, and a final "-" appends to an array. With two components,
    // "/components/-" becomes index 2, which is why the case that uses it expects a place without
    // an index.
    j[Json::json_pointer(pointer)] = value;
    WriteText(assets / file, j.dump(1));
  };
}

// Edits the raw text, first match only, so a case can plant what a Json value can't carry through
// parse and dump, such as a bare NaN or 1e999.
std::function<void(const fs::path&)> ReplaceText(std::string file, std::string from, std::string to) {
  return [=](const fs::path& assets) {
    std::string text = ReadText(assets / file);
    auto at = text.find(from);
    // Stops the lambda when the asset no longer contains the text; replace() at npos would throw
    // std::out_of_range.
    ASSERT_NE(at, std::string::npos) << from;
    WriteText(assets / file, text.replace(at, from.size(), to));
  };
}

// One way to break the input, and what the game's output must then contain. The name has to be
// unique and made of letters, digits and underscores, as it serves as the test's suffix and as
// part of its folder name.
struct BadInput {
  const char* name;
  // Gets the copied assets folder, or the folder above it when asScript is set.
  std::function<void(const fs::path&)> breakIt;
  const char* file;   // named in the message
  const char* place;  // a JSON path or a line, named in the message
  bool asScript = false;
};
// ctest shows a case by this instead of a dump of its bytes.
void PrintTo(const BadInput& c, std::ostream* out) { *out << c.name; }

// A list holding a single point, one short of the two a rail needs.
const Json kOnePoint = Json::array({Json::array({0, 0, 0})});

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, ExitsWithStatusTwoNamingFileAndPlace) {
  const BadInput& c = GetParam();
  // Case name and process id together keep cases that run at the same time out of each other's
  // folders.
  fs::path dir = fs::temp_directory_path() /
                 ("stickrail-bad-input-" + std::string(c.name) + "-" + std::to_string(getpid()));
  // A leftover folder from an earlier process with the same id would make the copy below fail,
  // since it doesn't overwrite existing files.
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(fs::path(STICKRAIL_SOURCE_DIR) / "assets", dir / "assets", fs::copy_options::recursive);
  std::vector<std::string> args = {"--headless",
                                   "--scene",
                                   "1",
                                   "--seconds",
                                   "1",
                                   "--assets",
                                   (dir / "assets").string(),
                                   "--data-dir",
                                   (dir / "data").string()};
  if (c.asScript) {
    // A valid script goes in first and the assets stay intact, so the script is the only thing
    // broken.
    WriteText(dir / "race.script", "0.5 tap 100 100\n");
    c.breakIt(dir);
    args.insert(args.end(), {"--script", (dir / "race.script").string()});
  } else {
    c.breakIt(dir / "assets");
  }
  const sr::test::GameOutcome r = sr::test::RunGame(args);
  const std::string output = r.Output();
  EXPECT_EQ(r.status, 2) << output;
  // File and place are searched for separately, as plain substrings: "/scenes" would also be found
  // in "/scenes/1".
  EXPECT_NE(output.find(c.file), std::string::npos) << output;
  EXPECT_NE(output.find(c.place), std::string::npos) << output;
  fs::remove_all(dir);
}

// Places come in two forms. Text that doesn't parse has no JSON path yet, so those cases expect
// "at line"; well-formed JSON with a bad value expects the path of that value, and scripts expect
// file and line number.
INSTANTIATE_TEST_SUITE_P(
    BrokenFiles, BadInputTest,
    ::testing::Values(
        BadInput{"truncated",
                 [](const fs::path& a) {
                   // Half the text, say 500 of 1000 bytes, leaves the outermost object unclosed.
                   auto t = ReadText(a / "scenes/level1.json");
                   WriteText(a / "scenes/level1.json", t.substr(0, t.size() / 2));
                 },
                 "scenes/level1.json", "at line"},
        BadInput{"wrong_type", SetJson("prefabs/player.json", "/components/6/applyPositionX", "no"),
                 "prefabs/player.json", "/components/6/applyPositionX"},
        BadInput{"unknown_component",
                 SetJson("scenes/level1.json", "/entities/0/components/-", Json{{"type", "NoSuchThing"}}),
                 "scenes/level1.json", "/entities/0/components/"},
        BadInput{"unknown_field", SetJson("scenes/level1.json", "/entities/0/components/0/bogus", 1),
                 "scenes/level1.json", "/entities/0/components/0/bogus"},
        BadInput{"dangling_reference",
                 SetJson("prefabs/player.json", "/components/3/trolleyRigidbody", "Missing"),
                 "prefabs/player.json", "/components/3/trolleyRigidbody"},
        BadInput{"not_a_number", ReplaceText("scenes/level1.json", "\"points\": [", "\"points\": [NaN, "),
                 "scenes/level1.json", "at line"},
        BadInput{"huge_number",
                 ReplaceText("scenes/level1.json", "\"points\": [", "\"points\": [[0, 1e999, 0], "),
                 "scenes/level1.json", "at line"},
        BadInput{"negative_size", SetJson("prefabs/wall.json", "/components/0/size", Json::array({-3, 4, 1})),
                 "prefabs/wall.json", "/components/0/size"},
        BadInput{"one_point_rail",
                 SetJson("scenes/level1.json", "/entities/2/children/1/components/0/points", kOnePoint),
                 "scenes/level1.json", "/entities/2/children/1/components/0/points"},
        BadInput{"missing_scene", SetJson("build.json", "/scenes/1", "scenes/nope.json"), "build.json",
                 "/scenes/1"},
        BadInput{"empty_build_list", SetJson("build.json", "/scenes", Json::array()), "build.json",
                 "/scenes"},
        BadInput{"script_bad_command",
                 [](const fs::path& d) { WriteText(d / "race.script", "0.5 tap 100 100\n1.0 jump\n"); },
                 "race.script", "race.script:2:", true},
        BadInput{"script_bad_number",
                 [](const fs::path& d) { WriteText(d / "race.script", "# warm up\nsoon swipe left\n"); },
                 "race.script", "race.script:2:", true},
        // A frame time that rounds to nothing would spin for ever, whatever --seconds says.
        BadInput{"script_zero_frame_time",
                 [](const fs::path& d) { WriteText(d / "race.script", "0.5 tap 100 100\n0.6 dt 1e-300\n"); },
                 "race.script", "race.script:2: a frame time is from", true}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

}  // namespace
