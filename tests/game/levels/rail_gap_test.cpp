// A rail broken mid-way ends the ride at the gap exactly as a rail's end does: a layout with a gap goes
// through the level tool into a copy of the assets, and the real game rides into it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/game_process.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Game time of the first log record with this text, or -1.
double FirstTimeOf(const fs::path& log, const std::string& text) {
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    const Json record = Json::parse(line);
    if (record["text"].get<std::string>().find(text) != std::string::npos) return record["t"].get<double>();
  }
  return -1;
}

class RailGap : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "layouts");
    fs::copy(fs::path(STICKRAIL_SOURCE_DIR) / "assets", dir_ / "assets", fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Builds level 1 from its layout with these gaps in the middle rail, and races it pressing start only.
  double FallTime(const Json& gaps) {
    std::ifstream in(fs::path(STICKRAIL_SOURCE_DIR) / "assets/layouts/level1.json");
    Json layout = Json::parse(in);
    layout["rails"]["Middle"]["gaps"] = gaps;
    std::ofstream(dir_ / "layouts/level1.json") << layout.dump(2);
    const sr::test::GameOutcome tool = sr::test::RunGame(
        {"--make-levels", "--layouts", (dir_ / "layouts").string(), "--out", (dir_ / "assets").string()});
    EXPECT_EQ(tool.status, 0) << tool.Output();
    const fs::path log = dir_ / "race.jsonl";
    fs::remove(log);
    const sr::test::GameOutcome game = sr::test::RunGame(
        {"--headless", "--scene", "1", "--seconds", "60", "--script",
         std::string(STICKRAIL_SOURCE_DIR) + "/tests/scripts/start_only.txt", "--assets",
         (dir_ / "assets").string(), "--data-dir", (dir_ / "data").string(), "--log", log.string()});
    EXPECT_EQ(game.status, 0) << game.Output();
    EXPECT_NE(game.out.find("level 1 lost"), std::string::npos) << game.Output();
    return FirstTimeOf(log, "OnRailwayEnd Triggered!");
  }

  fs::path dir_ = fs::temp_directory_path() / ("stickrail-rail-gap-" + std::to_string(getpid()));
};

TEST_F(RailGap, RidingIntoAGapFallsThereLikeAtTheRailsEnd) {
  const double atEnd = FallTime(Json::array());
  const double atGap = FallTime(Json::array({Json{{"z", 150}, {"length", 12}}}));
  ASSERT_GT(atEnd, 0);
  ASSERT_GT(atGap, 0);
  // The trolley rides about 150 units to the gap and over 300 to the end: the gap ends the ride well before.
  EXPECT_LT(atGap, atEnd * 0.7) << "fell at " << atGap << " s with the gap, " << atEnd << " s without";
}

}  // namespace
