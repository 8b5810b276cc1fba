// The level designer's runs: a level opened by number, a start part-way along it, and what the validator
// says about a level without playing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/game_session.h"
#include "game/core/game_starter.h"
#include "game/core/player_manager.h"
#include "platform/scene/engine.h"
#include "platform/splines/rail_spline.h"
#include "support/game_process.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

namespace {

using sr::test::ReadText;
using sr::test::RunGame;

std::filesystem::path TempDir() { return sr::test::MakeTempDir("stickrail-app-"); }

TEST(DesignerRun, SceneNPlaysAsLevelNAndANormalStartStillGoesToTheStoredLevel) {
  auto dir = TempDir();
  const std::string data = (dir / "d").string();
  // Both runs use the same data folder: if opening level 3 by number stored it as the current
  // level, the normal start below would go there instead of to level 1.
  auto opened = RunGame({"--headless", "--scene", "3", "--seconds", "1", "--data-dir", data});
  EXPECT_EQ(opened.status, 0);
  EXPECT_NE(opened.out.find("scene 3 level 3 running"), std::string::npos) << opened.out;
  EXPECT_EQ(ReadText(dir / "d" / "prefs.json").find("currentLevel"), std::string::npos);
  auto normal = RunGame({"--headless", "--seconds", "1", "--data-dir", data});
  EXPECT_NE(normal.out.find("scene 1 level 1 running"), std::string::npos) << normal.out;
  std::filesystem::remove_all(dir);
}

// --from places the player before its first frame, so the race starts there; a restart starts there again.
TEST(DesignerRun, FromStartsThePlayerThatFarAlongItsRailAtEveryLoad) {
  auto dir = TempDir();
  sr::CommandLine options;
  options.headless = true;
  options.quiet = true;
  options.scene = 2;
  options.from = 150;
  options.dataDir = (dir / "d").string();
  // This state belongs to the class and not to a session, so it is cleared before the session is
  // made and again once it is gone, to leave nothing for later tests in this process.
  GameStarter::ResetForNewRun();
  {
    // The session runs inside the test's own process because the follower's place on its rail has
    // to be read between frames.
    sr::GameSession session(options);
    ASSERT_EQ(session.Start().Message(), "");
    // The follower keeps its place as a fraction of the rail, so the distance is that times the
    // rail's length: 0.25 of a 600 m rail is 150 m. The player is looked up at each call, since a
    // pointer kept from before the scene is loaded again could be to an object that is gone.
    auto distance = [&] {
      auto* follower =
          session.GetEngine().FindFirst<PlayerManager>()->GetEntity().GetComponent<sr::SplineFollower>();
      return follower->GetPercent() * follower->Spline()->Length();
    };
    ASSERT_EQ(session.Frame(1.0f / 60.0f).Message(), "");
    EXPECT_NEAR(distance(), 150.0, 0.01);
    // The looser check on the world position shows that the player itself was moved there and not
    // just the follower's number. Distance along a rail and z need not agree exactly.
    EXPECT_NEAR(session.GetEngine().FindFirst<PlayerManager>()->GetEntity().Position().z, 150.0, 2.0);
    session.GetEngine().LoadScene(2);  // TRY AGAIN
    ASSERT_EQ(session.Frame(1.0f / 60.0f).Message(), "");
    // After two frames the player is still within a centimetre of 150 m, so the restart has not
    // sent it back to the start of the rail.
    ASSERT_EQ(session.Frame(1.0f / 60.0f).Message(), "");
    EXPECT_NEAR(distance(), 150.0, 0.01);
  }
  GameStarter::ResetForNewRun();
  // A start beyond the rail's end is refused with the rail's name, not moved back to the end.
  auto tooFar = RunGame(
      {"--headless", "--scene", "2", "--from", "5000", "--seconds", "1", "--data-dir", (dir / "d").string()});
  EXPECT_EQ(tooFar.status, 2);
  EXPECT_NE(tooFar.Output().find("--from: the player's rail \"Middle\" is only"), std::string::npos)
      << tooFar.Output();
  std::filesystem::remove_all(dir);
}

TEST(DesignerRun, AHeadlessScreenshotIsRefusedRatherThanSilentlyMissing) {
  auto dir = TempDir();
  auto run = RunGame({"--headless", "--scene", "1", "--screenshot", "1", (dir / "shot.png").string(),
                      "--data-dir", (dir / "d").string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.Output().find("--screenshot needs a window"), std::string::npos) << run.Output();
  EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
  std::filesystem::remove_all(dir);
}

// Rivals whose rail ends under them are part of how a level plays; the validator names them without failing.
TEST(DesignerRun, TheValidatorNamesTheRivalsThatFallOffRailEnds) {
  // With no --assets the validator reads the game's own levels, so this also requires that they
  // pass.
  auto run = RunGame({"--validate"});
  EXPECT_EQ(run.status, 0) << run.Output();
  EXPECT_NE(run.out.find("rivals fell off rail ends: Rival"), std::string::npos) << run.out;
}

}  // namespace

namespace {

using Json = nlohmann::json;

// The first entity of a level (at any depth) that `fits`, with its path of names.
Json* FindEntity(Json& entities, const std::function<bool(const Json&)>& fits, std::string& path,
                 const std::string& parent = "") {
  // Each entity is tried before its children and its children before the next sibling, so the
  // first match is the one nearest the top of the file. The result points into the caller's JSON,
  // and editing through it edits the level. When nothing fits, nullptr comes back and the path is
  // left as it was.
  for (Json& e : entities) {
    std::string here = (parent.empty() ? "" : parent + "/") + e.value("name", "?");
    if (fits(e)) {
      path = here;
      return &e;
    }
    // The path so far is handed down as the parent, which gives names joined by slashes, such as
    // "Outer/Inner".
    if (e.contains("children"))
      if (Json* found = FindEntity(e["children"], fits, path, here)) return found;
  }
  return nullptr;
}

// An entity without a "prefab" key reads as an empty string and so does not match. The pointer is
// captured, not the text, which is fine for the string literals passed here.
auto Prefab(const char* name) {
  return [name](const Json& e) { return e.value("prefab", "") == name; };
}
// Used for the rails, which the cases pick by their own name and not by a prefab.
auto Named(const char* name) {
  return [name](const Json& e) { return e.value("name", "") == name; };
}

// The mistakes a designer makes in a level file, each on a copy of level 1; the validator (or the loader)
// names the file and the entity, and the run fails.
TEST(DesignerMistakes, EachIsNamedWithItsFileAndEntityAndFailsTheValidation) {
  // One mistake: which entity to spoil, how to edit it, and the words the validator must then
  // print. The name is there to label a failure.
  struct Case {
    const char* name;
    std::function<bool(const Json&)> fits;
    std::function<void(Json&)> mistake;
    const char* says;
  };
  // The distances in the messages follow from the edits: the right rail lies at x = 4, so a wall
  // moved to x = 10 is 6.0 m beside it.
  const Case cases[] = {
      {"a nitro off its rail", Prefab("nitro"),
       [](Json& e) { e["position"][0] = e["position"][0].get<double>() + 6; },
       "nitro is not on a rail: 2.0 m beside rail"},
      {"a nitro past the rail's end", Prefab("nitro"),
       [](Json& e) {
         e["position"][0] = 4;  // on the line of the right rail, far beyond where it ends
         e["position"][2] = 5000;
       },
       "nitro is past the end of rail"},
      {"a wall beside the rails", Prefab("wall"), [](Json& e) { e["position"][0] = 10; },
       "wall is not on a rail: 6.0 m beside rail \"Right\""},
      {"a rival with no rail", Prefab("rival"),
       [](Json& e) { e["overrides"]["."]["SplineFollower"].erase("spline"); }, "the rival has no rail"},
      {"a speed of -50", Prefab("rival"),
       [](Json& e) { e["overrides"]["."]["StickmanMovement"]["startMovementSpeed"] = -50; },
       "StickmanMovement startMovementSpeed -50 is negative"},
      {"a boost of 0", Prefab("booster"),
       [](Json& e) { e["overrides"]["."]["SpeedBooster"]["speedBoost"] = 0; },
       "SpeedBooster speedBoost must be a number above 0, not 0"},
      {"a start delay of -1", Prefab("rival"),
       [](Json& e) { e["overrides"]["."]["EnemyActivation"]["delayTime"] = -1; },
       "EnemyActivation delayTime must be a number of 0 or more, not -1"},
      {"a reaction time of -0.5", Prefab("rival"), [](Json& e) { e["components"][0]["reaction"] = -0.5; },
       "RailLookout reaction must be a number of 0 or more, not -0.5"},
      {"a speed past the largest number a field holds", Prefab("rival"),
       [](Json& e) { e["overrides"]["."]["StickmanMovement"]["limitMovementSpeed"] = 1e10; },
       "number is not finite or too large"},
      {"a start percent of 1.5", Prefab("player"),
       [](Json& e) { e["overrides"]["."]["SplineFollower"]["percent"] = 1.5; },
       "SplineFollower percent 1.5 is not a fraction of the rail"},
      {"a reversed rail", Named("Left"),
       [](Json& e) {
         // A reference, so that the reversal changes the level itself; it relies on the rail being
         // the entity's first component.
         Json& points = e["components"][0]["points"];
         std::reverse(points.begin(), points.end());
       },
       "the rail runs backwards"},
      {"a zero-length rail", Named("Right"),
       [](Json& e) {
         // Giving each point the same place leaves as many points as before but no length between
         // them.
         Json& points = e["components"][0]["points"];
         for (Json& p : points) p = Json::array({4, 0, 0});
       },
       "the rail has no length"},
      {"a misspelt component", Prefab("booster"),
       [](Json& e) { e["overrides"]["."]["BoxColider"] = Json::object(); },
       "component BoxColider: unknown, did you mean BoxCollider?"},
  };
  auto dir = TempDir();
  const std::filesystem::path assets = dir / "assets";
  // The mistakes are written into a copy of all the assets, so the real level files are not
  // touched.
  std::filesystem::copy(STICKRAIL_ASSET_DIR, assets, std::filesystem::copy_options::recursive);
  // The build list is cut down to the boot scene and level 1, which keeps the other levels from
  // adding messages or failures of their own.
  std::ofstream(assets / "build.json") << R"({"scenes": ["scenes/boot.json", "scenes/level1.json"]})";
  const Json level = Json::parse(ReadText(assets / "scenes/level1.json"));
  // Without this the cases would prove nothing: a level that already fails would give the non-zero
  // status they look for.
  ASSERT_EQ(RunGame({"--validate", "--assets", assets.string()}).status, 0) << "level 1 itself must pass";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the unspoiled level, so mistakes do not add up. The entity found below
    // points into this copy, which is then written over the previous case's file.
    Json edited = level;
    std::string path;
    Json* entity = FindEntity(edited["entities"], c.fits, path);
    ASSERT_NE(entity, nullptr);
    c.mistake(*entity);
    std::ofstream(assets / "scenes/level1.json") << edited.dump(1);
    auto run = RunGame({"--validate", "--assets", assets.string()});
    const std::string output = run.Output();
    // Any failure status will do, because some mistakes are found by the loader and others by the
    // validator.
    EXPECT_NE(run.status, 0) << output;
    // The path put together by FindEntity has to be the one the game prints, names joined by
    // slashes from the outermost entity down.
    const std::string named = "scenes/level1.json: " + path + ": ";
    EXPECT_NE(output.find(named), std::string::npos) << "expected " << named << " in:\n" << output;
    EXPECT_NE(output.find(c.says), std::string::npos) << output;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// The reference page is written from the type registry and the prefabs; the committed one must be today's.
TEST(ReferencePage, TheCommittedPageIsWhatTheGameWrites) {
  auto run = RunGame({"--reference"});
  ASSERT_EQ(run.status, 0);
  const std::string committed = ReadText(std::filesystem::path(STICKRAIL_SOURCE_DIR) / "docs/reference.md");
  // The pages are compared as a plain condition, so a failure prints the command that updates the
  // page and not both pages in full.
  EXPECT_TRUE(committed == run.out)
      << "docs/reference.md is out of date: run build/stickrail --reference > docs/reference.md";
  // These samples make sure the page has real content, since an empty page would equal an empty
  // file.
  for (const char* expected : {"### SpeedBooster", "| `speedBoost` | number |", "### rival", "## Scene files",
                               "| `spline` | reference to RailSpline (entity path) |"})
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected;
}

}  // namespace
