// Levels broken on purpose, each in a copy of the project's assets: --validate must fail the level with
// exit status 1 and say why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/game_process.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

Json ReadJson(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Json::parse(in);
}

// The stream is a temporary that is flushed and closed at the end of this statement, so the file
// is complete before the game process reads it.
void WriteJson(const fs::path& p, const Json& j) { std::ofstream(p, std::ios::binary) << j.dump(1); }

// The entity of a level's track with this name.
Json& TrackEntity(Json& level, const std::string& name) {
  // Both loops go by reference because the caller edits the result: it points into level itself
  // and goes stale once the children array is erased from or grown.
  for (Json& e : level["entities"])
    if (e.value("name", "") == "Track")
      for (Json& child : e["children"])
        if (child.value("name", "") == name) return child;
  // Throwing stops the case when the assets no longer hold the entity; a fallback would let it run
  // on an unbroken level.
  throw std::runtime_error("no Track/" + name);
}

struct BrokenLevel {
  // Also part of the temporary directory's name and the suffix of the test's name, so it must be
  // unique and hold only letters, digits and underscores.
  const char* name;
  int level;
  std::function<void(Json& level)> breakIt;
  const char* reason;  // in the level's line of the report
};
// gtest finds this by argument-dependent lookup; without it a failure would show the struct's raw
// bytes.
void PrintTo(const BrokenLevel& c, std::ostream* out) { *out << c.name; }

class ValidatorFaults : public ::testing::TestWithParam<BrokenLevel> {};

TEST_P(ValidatorFaults, FailsTheLevelAndSaysWhy) {
  const BrokenLevel& c = GetParam();
  // The case name and process id keep cases running at the same time in separate processes out of
  // each other's files.
  const fs::path dir = fs::temp_directory_path() /
                       ("stickrail-validator-" + std::string(c.name) + "-" + std::to_string(getpid()));
  // A leftover directory under a reused process id has to go first: copying without an overwrite
  // option fails on files that exist.
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(fs::path(STICKRAIL_SOURCE_DIR) / "assets", dir / "assets", fs::copy_options::recursive);
  const fs::path scene = dir / "assets" / "scenes" / ("level" + std::to_string(c.level) + ".json");
  Json level = ReadJson(scene);
  c.breakIt(level);
  WriteJson(scene, level);

  const sr::test::GameOutcome run = sr::test::RunGame({"--validate", "--assets", (dir / "assets").string()});
  const std::string output = run.Output();
  // The output is already in hand, and removing the copy before the checks means a failed ASSERT,
  // which returns at once, leaves no directory behind.
  fs::remove_all(dir);

  EXPECT_EQ(run.status, 1) << output;
  // The colon keeps "level 1: " from matching a line for level 10.
  const std::string prefix = "level " + std::to_string(c.level) + ": ";
  const auto line = output.find(prefix);
  ASSERT_NE(line, std::string::npos) << output;
  // Only this level's line is searched, so a reason printed for another level does not count. With
  // no newline after it, find gives npos and substr stops at the end of the output.
  const std::string levelLine = output.substr(line, output.find('\n', line) - line);
  EXPECT_NE(levelLine.find(c.reason), std::string::npos) << levelLine;
}

INSTANTIATE_TEST_SUITE_P(
    BrokenLevels, ValidatorFaults,
    ::testing::Values(
        BrokenLevel{"lifted_pickup", 2,
                    [](Json& level) {
                      TrackEntity(level, "Nitro2")["position"][1] =
                          TrackEntity(level, "Nitro2")["position"][1].get<double>() + 1.5;
                    },
                    "\"Track/Nitro2\" cannot be taken: riding its rail past it does not trigger it"},
        BrokenLevel{"sign_too_small_to_see", 1,
                    [](Json& level) {
                      // The barrier and the sign of the rail end, both shrunk.
                      Json& overrides = TrackEntity(level, "EndMiddle")["overrides"];
                      for (const char* part : {"Barrier", "Sign"})
                        overrides[part]["Appearance"]["size"] = Json::array({0.2, 0.2, 0.2});
                    },
                    "the warning of \"Track/EndMiddle\" is"},
        BrokenLevel{"gap_with_no_sign", 3,
                    [](Json& level) {
                      Json& overrides = TrackEntity(level, "GapMiddle1")["overrides"];
                      for (const char* part : {"Barrier", "Sign"})
                        overrides[part]["Appearance"]["mesh"] = "None";
                    },
                    "the warning of \"Track/GapMiddle1\" is 0 px wide"},
        BrokenLevel{"one_swipe_wins_a_held_level", 3,
                    [](Json& level) {
                      // No rail breaks any more: a swipe onto a rail that reaches the finish wins. And the
                      // level is held to the rules, not a draft.
                      for (Json& e : level["entities"]) {
                        const std::string name = e.value("name", "");
                        if (name == "Rails")
                          for (Json& rail : e["children"]) rail["components"][0].erase("gaps");
                        if (name == "Track") {
                          Json& children = e["children"];
                          // erase returns the iterator after the removed element, so the loop
                          // steps on only when it keeps one. rfind at position 0 is a prefix test:
                          // GapMiddle1 goes, EndMiddle stays.
                          for (auto it = children.begin(); it != children.end();)
                            it = it->value("name", "").rfind("Gap", 0) == 0 ? children.erase(it) : it + 1;
                        }
                        if (name == "Game") {
                          Json& components = e["components"];
                          for (auto it = components.begin(); it != components.end();)
                            it = it->value("type", "") == "LevelDifficulty" ? components.erase(it) : it + 1;
                        }
                      }
                    },
                    "a win takes 1 swipe at the fewest, 1 short of the 2 that level 3 asks for"}),
    [](const ::testing::TestParamInfo<BrokenLevel>& info) { return std::string(info.param.name); });

}  // namespace
