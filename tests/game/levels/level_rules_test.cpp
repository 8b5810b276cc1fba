// The level builder's limits, each at the limit and one step past it, and its promises to the code that
// calls it: the same layout gives the same bytes, and a layout made in code is checked as a file is.
#include "game/levels/level_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/levels/layout_reader.h"
#include "game/levels/level_builder.h"
#include "support/text_file.h"

namespace {

using sr::Layout;

Layout Shipped(int level) {
  const std::string file = "level" + std::to_string(level) + ".json";
  const auto reading = sr::LayoutReader::Read(
      sr::test::ReadText(std::filesystem::path(STICKRAIL_SOURCE_DIR) / "assets/layouts" / file), file, level);
  EXPECT_TRUE(reading.problems.empty()) << reading.problems.front();
  return *reading.layout;
}

std::string AllOf(const std::vector<std::string>& problems) {
  std::string text;
  for (const std::string& p : problems) text += p + "\n";
  return text;
}

TEST(LevelRules, EachLimitHoldsAtTheLimitAndRefusesOneStepPast) {
  struct Case {
    const char* name;
    std::function<void(Layout&, double past)> set;  // past is 0 at the limit, then a step beyond it
    double step;
    const char* says;  // in the problems past the limit, and not at it
  };
  const Case cases[] = {
      {"a rail's end", [](Layout& l, double past) { l.rails[Layout::kRight].end = 10000 + past; }, 0.5,
       "level2.json: rails/Right: \"end\" must be a number of at most 10000"},
      {"the spacing", [](Layout& l, double past) { l.spacing = 0.1 - past; }, 0.001,
       "\"spacing\" must be a number of 0.1 or more"},
      {"a rail's control points",
       [](Layout& l, double past) {
         // 511.875 / 0.125 = 4095 spacings: a point at each but the last, which is the end: 4096 points.
         l.spacing = 0.125;
         for (Layout::Rail& rail : l.rails) rail.end = 500;
         l.rails[Layout::kLeft].end = 511.875 + past;
       },
       0.125, "rails/Left: at a spacing of 0.125 a rail of "},
      {"a rail against its spacing",
       [](Layout& l, double past) { l.rails[Layout::kMiddle].end = l.spacing - past; }, 0.5,
       "units is shorter than the spacing of its points (20)"},
      {"a wavelength", [](Layout& l, double past) { l.hills[0].wavelength = 1 - past; }, 0.5,
       "ground/hills[0]: \"wavelength\" must be a number of 1 or more"},
      {"a phase", [](Layout& l, double past) { l.hills[1].phase = -1000 - past; }, 1,
       "ground/hills[1]: \"phase\" must be a number from -1000 to 1000"},
      {"the hills and bumps together",
       [](Layout& l, double past) {
         l.bumps = {{100, 50, -4000}};
         l.hills = {{5000, 100, 0}, {-1000 - past, 200, 0}};
       },
       0.5, "ground: the hills and bumps together rise or fall"},
      {"the number of hills and bumps",
       [](Layout& l, double past) {
         l.hills.assign(60, {0.01, 100, 0});
         l.bumps.assign(40 + static_cast<size_t>(past), {100, 50, 0.01});
       },
       1, "ground: a level has at most 100 hills and bumps together"},
      {"the number of track objects",
       [](Layout& l, double past) {
         size_t others = l.walls.size() + l.boosters.size() + l.teeters.size();
         for (const Layout::Rail& rail : l.rails) others += rail.gaps.size();
         l.nitros.assign(1000 - others + static_cast<size_t>(past), {Layout::kLeft, 100});
       },
       1, "level2.json: a level has at most 1000 walls, nitros, boosters, teeters and gaps together"},
      {"a top speed", [](Layout& l, double past) { l.rivals[2].racer.limit = 1e9 + past; }, 1,
       "rivals[2]: \"limit\" must be a number of at most 1000000000"},
      {"a start delay", [](Layout& l, double past) { l.rivals[0].delayTime = -past; }, 0.25,
       "rivals[0]: \"delayTime\" must be a number of 0 or more"},
      {"a reaction time", [](Layout& l, double past) { l.rivals[1].reaction = -past; }, 0.25,
       "rivals[1]: \"reaction\" must be a number of 0 or more"},
      {"the finish", [](Layout& l, double past) { l.finish = 10000 + past; }, 0.5,
       "level2.json: \"finish\" must be a number of at most 10000"},
      {"a distance above 0", [](Layout& l, double past) { l.bumps[0].halfWidth = 1e-9 * (1 - past); }, 1,
       "ground/bumps[0]: \"halfWidth\" must be a number above 0"},
      // Level 2's middle rail ends at 595, before the finish; an outer rail that ends before the finish must
      // end 60 units before the middle one.
      {"an outer rail's end", [](Layout& l, double past) { l.rails[Layout::kLeft].end = 535 + past; }, 1,
       "rails/Left: the Left rail ends too close to or after the middle one"},
      {"a gap's place",
       [](Layout& l, double past) {
         l.rails[Layout::kLeft].gaps = {{10000 + past, 1}};
       },
       1, "rails/Left/gaps[0]: \"z\" must be a number of at most 10000"},
      {"a rival's start",
       [](Layout& l, double past) { l.rivals[0].z = l.rails[l.rivals[0].rail].end - 1 + past; }, 1,
       "rivals[0]: the rival starts past the end of the"},
      {"an activation zone before its rival",
       [](Layout& l, double past) {
         l.rivals[0].delay = Layout::Delay::DelayByTrigger;
         l.rivals[0].zone = l.rivals[0].z - 1 + past;
       },
       1, "rivals[0]: its activation zone lies past the rival"},
      {"a gap after the rail's start",
       [](Layout& l, double past) {
         l.rails[Layout::kLeft].gaps = {{20 - past, 5}};
       },
       1, "rails/Left/gaps[0]: a gap starts 20 units or less after the rail's start"},
      // Level 2's left rail ends at 865: a gap leaves 20 units of rail after it at least.
      {"a gap before the rail's end",
       [](Layout& l, double past) {
         l.rails[Layout::kLeft].gaps = {{836 + past, 9}};
       },
       1, "rails/Left/gaps[0]: the rail must run on for more than 20 units after a gap, or end there"},
      // Level 2's left rail breaks from 260 to 269; a pickup or teeter reaches a unit each way, a booster
      // half its length.
      {"a nitro beside a gap",
       [](Layout& l, double past) {
         l.nitros[0] = {Layout::kLeft, 285 - past};
       },
       1, "nitros[0]: on Left at"},
      {"a teeter beside a gap",
       [](Layout& l, double past) {
         l.teeters = {{Layout::kLeft, 244 + past}, {Layout::kLeft, 500}};
       },
       1, "teeters[0]: on Left at"},
      {"a booster beside a gap",
       [](Layout& l, double past) {
         l.boosters[0] = {Layout::kLeft, 304 - past, 40, {}};
       },
       1, "boosters[0]: on Left at"},
      {"a bump's place", [](Layout& l, double past) { l.bumps[0].z = -past; }, 1,
       "ground/bumps[0]: \"z\" must be a number of 0 or more"},
      {"a wall's place", [](Layout& l, double past) { l.walls[0].z = -past; }, 1,
       "walls[0]: \"z\" must be a number of 0 or more"},
      // Level 2's finish is at 745 and the player's top speed 24.2: under a nitro (1.5 times) the winner
      // coasts 3 s x 36.3 = 108.9 units on while the win panel shows, on each rail that reaches the finish.
      {"the run past the finish", [](Layout& l, double past) { l.rails[Layout::kLeft].end = 853.9 - past; },
       0.5, "rails/Left: the Left rail reaches the finish but does not run on for 108.9 units past it"},
      {"a gap in the run past the finish",
       [](Layout& l, double past) {
         l.rails[Layout::kRight].end = 900;
         l.rails[Layout::kRight].gaps = {{853.9 - past, 5}};
       },
       0.5, "rails/Right: the Right rail reaches the finish but does not run on for 108.9 units"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (double past : {0.0, c.step}) {
      Layout layout = Shipped(2);
      c.set(layout, past);
      const std::string problems = AllOf(sr::LevelRules::Check(layout, "level2.json"));
      if (past == 0)
        EXPECT_EQ(problems.find(c.says), std::string::npos) << problems;
      else
        EXPECT_NE(problems.find(c.says), std::string::npos) << "expected " << c.says << " in:\n" << problems;
    }
  }
}

TEST(LevelRules, ALevelHasThreeToEightRivals) {
  for (size_t count : {2u, 3u, 8u, 9u}) {
    Layout layout = Shipped(2);
    layout.rivals.resize(count, layout.rivals.back());
    const std::string problems = AllOf(sr::LevelRules::Check(layout, "level2.json"));
    const bool refused =
        problems.find("rivals: a level has 3 to 8 rivals, not " + std::to_string(count)) != std::string::npos;
    EXPECT_EQ(refused, count < 3 || count > 8) << count << " rivals:\n" << problems;
  }
}

TEST(LevelBuilder, ALayoutMadeInCodeIsCheckedAsAFileIs) {
  Layout layout = Shipped(2);
  layout.walls[0].rail = 5;
  layout.theme = "dusk";
  layout.boosters[0].speedBoost = 0;
  const sr::LevelBuilder::Built built = sr::LevelBuilder::Build(layout, "generated");
  EXPECT_TRUE(built.scene.empty());
  const std::string problems = AllOf(built.problems);
  for (const char* says : {"generated: walls[0]: \"rail\" must be one of Left, Middle, Right, not 5",
                           "generated: \"theme\" must be one of day, sunset, night, mist, not \"dusk\"",
                           "generated: boosters[0]: \"speedBoost\" must be a number above 0, not 0"})
    EXPECT_NE(problems.find(says), std::string::npos) << says << " in:\n" << problems;
}

TEST(LayoutReader, OptionalMembersMayBeLeftOut) {
  auto layout = nlohmann::json::parse(
      sr::test::ReadText(std::filesystem::path(STICKRAIL_SOURCE_DIR) / "assets/layouts/level3.json"));
  layout.erase("about");
  layout.erase("theme");
  layout.erase("allowOneSidedWalls");
  layout["ground"].erase("bumps");
  layout["ground"].erase("spacing");
  layout["rails"]["Right"].erase("gaps");
  const auto reading = sr::LayoutReader::Read(layout.dump(), "level3.json", 3);
  ASSERT_TRUE(reading.layout) << AllOf(reading.problems);
  EXPECT_EQ(reading.layout->theme, "day");
  EXPECT_EQ(reading.layout->spacing, 20);
  EXPECT_FALSE(reading.layout->allowOneSidedWalls);
  EXPECT_TRUE(reading.layout->bumps.empty());
}

TEST(LevelBuilder, AnEmptyLayoutIsRefusedForEachNumberItLacks) {
  const std::string problems = AllOf(sr::LevelBuilder::Build(Layout{}, "new").problems);
  for (const char* says : {"new: \"finish\" must be a number above 0, not 0",
                           "new: rails/Left: \"end\" must be a number above 0, not 0",
                           "new: player: \"start\" must be a number above 0, not 0"})
    EXPECT_NE(problems.find(says), std::string::npos) << says << " in:\n" << problems;
}

// Gaps are taken along the rail whatever their order in the layout, and named by their place in it.
TEST(LevelBuilder, GapsInAnyOrderMakeOneSceneAndKeepTheirNames) {
  Layout inOrder = Shipped(2);  // its left rail breaks from 260 to 269
  inOrder.rails[Layout::kLeft].gaps = {{150, 12}, {260, 9}};
  Layout reversed = inOrder;
  reversed.rails[Layout::kLeft].gaps = {{260, 9}, {150, 12}};
  const auto built = sr::LevelBuilder::Build(inOrder, "level2.json");
  ASSERT_TRUE(built.problems.empty()) << AllOf(built.problems);
  EXPECT_EQ(sr::LevelBuilder::Build(reversed, "level2.json").scene, built.scene);

  reversed.rails[Layout::kLeft].gaps = {{260, 9}, {236, 5}};  // the one at 260 starts too soon after 241
  const std::string problems = AllOf(sr::LevelRules::Check(reversed, "level2.json"));
  EXPECT_NE(problems.find("rails/Left/gaps[0]: a gap starts 20 units or less after"), std::string::npos)
      << problems;
  EXPECT_EQ(problems.find("gaps[1]"), std::string::npos) << problems;
}

TEST(LevelBuilder, TheSameLayoutGivesTheSameSceneAndEachChangeShows) {
  const Layout layout = Shipped(3);
  const sr::LevelBuilder::Built first = sr::LevelBuilder::Build(layout, "level3.json");
  ASSERT_TRUE(first.problems.empty()) << first.problems.front();
  EXPECT_EQ(sr::LevelBuilder::Build(layout, "level3.json").scene, first.scene);
  Layout moved = layout;
  moved.hills[0].phase += 0.01;
  EXPECT_NE(sr::LevelBuilder::Build(moved, "level3.json").scene, first.scene);
}

// A rival's reaction time goes into the scene as its lookout; a rival without one gets none and rides blind
// to rail ends, as every rival did before there were reaction times.
TEST(LevelBuilder, ARivalsReactionTimeBecomesItsLookout) {
  Layout layout = Shipped(2);
  layout.rivals[0].reaction = 0.4;
  layout.rivals[1].reaction.reset();
  const sr::LevelBuilder::Built built = sr::LevelBuilder::Build(layout, "level2.json");
  ASSERT_TRUE(built.problems.empty()) << AllOf(built.problems);
  const auto scene = nlohmann::json::parse(built.scene);
  std::map<std::string, nlohmann::json> rivals;
  for (const auto& entity : scene["entities"])
    if (entity.value("prefab", "") == "rival") rivals[entity["name"]] = entity;
  ASSERT_EQ(rivals.count("Rival1") + rivals.count("Rival2"), 2u);
  EXPECT_EQ(rivals["Rival1"]["components"],
            nlohmann::json::parse(R"([{"type": "RailLookout", "reaction": 0.4}])"));
  EXPECT_FALSE(rivals["Rival2"].contains("components"));

  // And from a file: the member is read, and optional.
  auto file = nlohmann::json::parse(
      sr::test::ReadText(std::filesystem::path(STICKRAIL_SOURCE_DIR) / "assets/layouts/level2.json"));
  file["rivals"][0]["reaction"] = 0.75;
  file["rivals"][1].erase("reaction");
  const auto reading = sr::LayoutReader::Read(file.dump(), "level2.json", 2);
  ASSERT_TRUE(reading.layout) << AllOf(reading.problems);
  EXPECT_EQ(reading.layout->rivals[0].reaction, 0.75);
  EXPECT_FALSE(reading.layout->rivals[1].reaction);
}

}  // namespace
