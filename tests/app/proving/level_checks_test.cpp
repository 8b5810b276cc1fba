/*
 * Pins down the exact wording and the boundaries of the level checks. The report tests fill a
 * LevelReport by hand and compare the text of Line(), with no engine involved. The other tests
 * start from the JSON of SoundLevel(), change it through Named(), Erase() or an appended entity,
 * load it into a fresh SceneHarness, step it once and compare the list of problems that comes
 * back. The lists are compared whole, so an extra, missing or reordered problem fails a case just
 * as a wrong word does.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/proving/level_validator.h"
#include "game/levels/static_level_checks.h"
#include "support/scene_harness.h"

// What --validate says of a level, line by line, and the structural checks it makes on a loaded level,
// each tried on a small level that breaks one rule.
namespace {

using Json = nlohmann::json;

TEST(LevelReport, TheLineSaysTheProblemsOrEverythingThatWasFound) {
  sr::LevelReport broken;
  broken.level = 3;
  broken.problems = {"expected one hub, found 2", "expected one main projector"};
  broken.raceSeconds = 12.0;  // not said: the pilot did not win and the search did not run
  EXPECT_EQ(broken.Line(), "level 3: expected one hub, found 2; expected one main projector");

  // This one report is changed step by step to the end of the test, so each expectation rests on
  // the fields left by the lines above it; moving a block means resetting what it relied on.
  sr::LevelReport ok;
  ok.level = 12;
  ok.won = true;
  ok.raceSeconds = 54.26;
  ok.place = "2nd";
  ok.fewestSwipes = 6;
  ok.fewestHow = "right at 2.1 s, left at 9.0 s";
  // A stretch is given as its two ends, and the line shows its length and its start: 13.24 - 10.0
  // = 3.24, printed as 3.2 s (from 10.0 s).
  ok.longestIdle = {10.0, 13.24};
  ok.pickups = 4;
  ok.pickupsReached = 3;
  // Whole pixels are cut, not rounded: 69.9 has to print as 69, so a warning is never shown as
  // longer than it is. The race time above is rounded instead, 54.26 to 54.3.
  ok.smallestWarning = 69.9f;
  const std::string measured =
      "won in 54.3 s, place 2nd, fewest swipes 6 (right at 2.1 s, left at 9.0 s), longest idle 3.2 s (from "
      "10.0 s), pickups reachable 3/4, smallest warning 69 px";
  EXPECT_EQ(ok.Line(), "level 12: ok, " + measured);
  // The text above has a plain "6" without this field being set, so a new report counts its fewest
  // swipes as proven; only a search that proved no minimum adds "or more".
  ok.fewestProven = false;
  EXPECT_NE(ok.Line().find("fewest swipes 6 or more (right at"), std::string::npos) << ok.Line();
  ok.fewestProven = true;
  ok.fellOffRailEnds = {"Track/Rival2"};
  // The measures end in " px", so skipping those three characters leaves just the part about
  // fallen rivals. One name takes "1 rival", two take "2 rivals".
  EXPECT_EQ(ok.Line().substr(ok.Line().find(" px") + 3), "; 1 rival fell off rail ends: Track/Rival2");
  ok.fellOffRailEnds = {"Track/Rival1", "Track/Rival3"};
  EXPECT_EQ(ok.Line().substr(ok.Line().find(" px") + 3),
            "; 2 rivals fell off rail ends: Track/Rival1, Track/Rival3");
  // Emptied again because the lines below compare against the measured text, which has no rivals
  // in it.
  ok.fellOffRailEnds.clear();

  // A won level that breaks a rule says the rule, then what was measured; a draft's shortfalls come last.
  ok.problems = {"the race lasts 50.00 s"};
  EXPECT_EQ(ok.Line(), "level 12: the race lasts 50.00 s; measured: " + measured);
  ok.problems.clear();
  ok.shortOfRules = {"a", "b"};
  EXPECT_EQ(ok.Line(), "level 12: ok, " + measured + "; draft, short of the rules: a; b");
  // Before the search (fewest -1) the measures are not said beside a problem.
  ok.problems = {"p"};
  ok.shortOfRules.clear();
  ok.fewestSwipes = -1;
  EXPECT_EQ(ok.Line(), "level 12: p");
  // Zero swipes is a real result, a level won without steering, so the measures come back; only -1
  // means that the search has not run.
  ok.fewestSwipes = 0;
  EXPECT_NE(ok.Line().find("; measured: "), std::string::npos) << ok.Line();
}

// A level that holds everything the game needs: a hub, three rails listed left to right with a rail-end
// trigger at each end, the player on the middle one and the main projector.
Json SoundLevel() {
  // A straight rail of two points, from z 0 to z 100 at the given x.
  auto rail = [](const char* name, double x) {
    return Json{
        {"name", name},
        {"components", Json::array({{{"type", "RailSpline"}, {"points", {{x, 0, 0}, {x, 0, 100}}}}})}};
  };
  // The trigger is centred on the last point of the rail with the same x. Its Appearance with mesh
  // "None" keeps the check for undrawn colliders quiet.
  auto end = [](const char* name, double x) {
    return Json{
        {"name", name},
        {"tag", "Edge"},
        {"position", {x, 0, 100}},
        {"components", Json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 2, 2}}},
                                    {{"type", "Appearance"}, {"mesh", "None"}}})}};
  };
  // The cases below reach into this level by position: the player's components[2] is its
  // SplineFollower, the children of Rails are left, middle, right, and components[0] of Rails is
  // the RailwaysManager. Reordering any of these makes a case break something other than what it
  // names.
  return Json{
      {"entities",
       Json::array(
           {{{"name", "Hub"}, {"components", Json::array({{{"type", "Observer"}}})}},
            {{"name", "Rails"},
             {"components", Json::array({{{"type", "RailwaysManager"},
                                          {"allRailways", {"Rails/Left", "Rails/Middle", "Rails/Right"}}}})},
             {"children", Json::array({rail("Left", -4), rail("Middle", 0), rail("Right", 4)})}},
            end("EndLeft", -4),
            end("EndMiddle", 0),
            end("EndRight", 4),
            {{"name", "Player"},
             {"components", Json::array({{{"type", "StickmanEvents"}},
                                         {{"type", "PlayerManager"}},
                                         {{"type", "SplineFollower"}, {"spline", "Rails/Middle"}},
                                         {{"type", "Appearance"}, {"mesh", "None"}}})}},
            {{"name", "MainProjector"},
             {"tag", "MainProjector"},
             {"components", Json::array({{{"type", "SplineProjector"}}, {{"type", "MainProjector"}}})}}})}};
}

// Searches the top-level entities only, so a rail is reached through the children of Rails. The
// reference points into the level's array and must not be kept across adding or erasing entities.
Json& Named(Json& level, const std::string& name) {
  for (Json& e : level["entities"])
    if (e["name"] == name) return e;
  throw std::runtime_error("no " + name);
}

void Erase(Json& level, const std::string& name) {
  auto& entities = level["entities"];
  for (auto it = entities.begin(); it != entities.end(); ++it)
    if ((*it)["name"] == name) {
      // Erasing invalidates the iterator, so the loop must not go on after it.
      entities.erase(it);
      return;
    }
  // A misspelt name throws here instead of leaving the level sound and the case testing nothing.
  throw std::runtime_error("no " + name);
}

Json Projector(int i) {
  return {{"name", "Projector" + std::to_string(i)},
          {"components", Json::array({{{"type", "SplineProjector"}}})}};
}

TEST(LevelStructure, EachRuleOfALevelIsCheckedAndNamed) {
  struct Case {
    const char* name;
    std::function<void(Json&)> breakIt;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"sound", [](Json&) {}, {}},
      {"two hubs",
       [](Json& l) {
         l["entities"].push_back({{"name", "Hub2"}, {"components", Json::array({{{"type", "Observer"}}})}});
       },
       {"expected one hub, found 2"}},
      {"no hub", [](Json& l) { Erase(l, "Hub"); }, {"expected one hub, found 0"}},
      {"the player named otherwise",
       [](Json& l) { Named(l, "Player")["name"] = "Rider"; },
       {"expected one player named \"Player\""}},
      {"the player on a side rail",
       [](Json& l) { Named(l, "Player")["components"][2]["spline"] = "Rails/Left"; },
       {"the player does not start on the middle rail"}},
      {"the rails right to left",
       [](Json& l) {
         // Reversed, the rails stand at x 4, 0, -4: two neighbouring pairs out of order, and the
         // message is expected twice.
         Named(l, "Rails")["components"][0]["allRailways"] = {"Rails/Right", "Rails/Middle", "Rails/Left"};
       },
       {"the rails are not listed left to right", "the rails are not listed left to right"}},
      {"two rails",
       [](Json& l) {
         Named(l, "Rails")["components"][0]["allRailways"] = {"Rails/Left", "Rails/Middle"};
       },
       {"the rail set needs three rails, one named \"Middle\""}},
      {"no middle rail",
       [](Json& l) {
         // The name changes in all three places, so the rail list and the player still point at a
         // rail that exists and only the missing "Middle" is reported.
         Named(l, "Rails")["children"][1]["name"] = "Centre";
         Named(l, "Rails")["components"][0]["allRailways"][1] = "Rails/Centre";
         Named(l, "Player")["components"][2]["spline"] = "Rails/Centre";
       },
       {"the rail set needs three rails, one named \"Middle\"",
        "the player does not start on the middle rail"}},
      {"a rail with no end",
       [](Json& l) { Erase(l, "EndRight"); },
       {"rail \"Right\" does not end in a rail-end trigger"}},
      {"an end trigger not tagged",
       [](Json& l) { Named(l, "EndLeft")["tag"] = "Untagged"; },
       {"rail \"Left\" does not end in a rail-end trigger",
        "trigger \"EndLeft\" has no game tag (\"Untagged\")"}},
      {"a gap with nothing in front of it",
       [](Json& l) {
         // children[2] is the right rail. Its only trigger stands at z 100, beyond the gap from 40
         // to 50, so nothing stands in front of the gap.
         Named(l, "Rails")["children"][2]["components"][0]["gaps"] = {{40, 50}};
       },
       {"the gap of rail \"Right\" at 40 has no rail-end trigger in front of it"}},
      {"no main projector", [](Json& l) { Erase(l, "MainProjector"); }, {"expected one main projector"}},
      {"ten projectors",
       [](Json& l) {
         for (int i = 0; i < 9; ++i) l["entities"].push_back(Projector(i));  // and the main one
       },
       {}},
      {"eleven projectors",
       [](Json& l) {
         // Ten added and the main one make 11, the first count over the limit.
         for (int i = 0; i < 10; ++i) l["entities"].push_back(Projector(i));
       },
       {"more than ten path projectors (11)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sr::test::SceneHarness h;
    // Built anew for each case, since breakIt edits it in place.
    Json level = SoundLevel();
    c.breakIt(level);
    h.LoadScene(level.dump());
    h.Step();
    EXPECT_EQ(sr::LevelValidator::CheckStructure(h.engine()), c.problems);
  }
}

// One problem names the first three entities that could be drawn but are not told how, and counts the rest.
TEST(LevelStructure, AnAppearanceMissingOnManyEntitiesIsOneProblem) {
  // Three is the most that are named in full; with five, three are named and 5 - 3 = 2 are
  // counted.
  const struct {
    int entities;
    std::string problem;
  } cases[] = {
      {1, "\"Box0\" has a collider or a rail follower but no Appearance (mesh \"None\" if it is not seen)"},
      {3,
       "\"Box0\", \"Box1\", \"Box2\" have a collider or a rail follower but no Appearance (mesh \"None\" if "
       "it "
       "is not seen)"},
      {5,
       "\"Box0\", \"Box1\", \"Box2\" and 2 more have a collider or a rail follower but no Appearance (mesh "
       "\"None\" if it is not seen)"},
  };
  for (const auto& c : cases) {
    sr::test::SceneHarness h;
    Json level = SoundLevel();
    for (int i = 0; i < c.entities; ++i)
      level["entities"].push_back(
          {{"name", "Box" + std::to_string(i)}, {"components", Json::array({{{"type", "BoxCollider"}}})}});
    h.LoadScene(level.dump());
    h.Step();
    EXPECT_EQ(sr::LevelValidator::CheckStructure(h.engine()), std::vector<std::string>{c.problem})
        << c.entities;
  }
}

// A racer's speeds may be 0 (standing at the start, never speeding up) but not below.
TEST(StaticLevelChecks, ARacersSpeedsAreZeroOrMore) {
  const struct {
    float speed;
    std::vector<std::string> problems;
  } cases[] = {
      {0.0f, {}},
      {-0.5f,
       {"level.json: Player: StickmanMovement startMovementSpeed -0.5 is negative",
        "level.json: Player: StickmanMovement limitMovementSpeed -0.5 is negative",
        "level.json: Player: StickmanMovement forwardSpeedStep -0.5 is negative"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    sr::test::SceneHarness h;
    Json level = SoundLevel();
    // Appended last, so the player's earlier components keep their positions. All three fields get
    // the same speed, which is why -0.5 yields three problems, one per field, while 0 yields none.
    Named(level, "Player")["components"].push_back({{"type", "StickmanMovement"},
                                                    {"startMovementSpeed", c.speed},
                                                    {"limitMovementSpeed", c.speed},
                                                    {"forwardSpeedStep", c.speed}});
    h.LoadScene(level.dump());
    h.Step();
    EXPECT_EQ(sr::StaticLevelChecks::Check(h.engine(), "level.json"), c.problems);
  }
}

}  // namespace
