#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/level_validator.h"
#include "game/core/game_starter.h"
#include "game/core/observer.h"
#include "game/racer/enemy_activation.h"
#include "game/rivals/enemy_activation_trigger.h"
#include "game/rivals/enemy_animation_events.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/engine.h"
#include "platform/scene/entity.h"
#include "support/scene_harness.h"
#include "support/temp_dir.h"

namespace {

const std::string kStartOnly = std::string(STICKRAIL_SOURCE_DIR) + "/tests/scripts/start_only.txt";

class Levels : public ::testing::Test {
 protected:
  void SetUp() override { GameStarter::ResetForNewRun(); }
  void TearDown() override {
    GameStarter::ResetForNewRun();
    // With an error code, remove_all reports a failure through ec instead of throwing, so a folder
    // that cannot be removed does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  // A headless run of one level scene with a fresh data folder.
  sr::CommandLine Run(int level) {
    sr::CommandLine o;
    o.headless = true;
    o.quiet = true;
    o.scene = level;
    // Leaves room beyond the 90 seconds that the first test allows for a won race.
    o.seconds = 120.0;
    o.dataDir = dataDir_.string();
    return o;
  }

  // Scene 0 is not a level, hence the minus one: 21 scenes in the build give 20 levels, and a
  // level's number is also its scene number. The loops call this before each pass, when the
  // previous pass's session is already destroyed, so its temporary engine never overlaps with one.
  static int LevelCount() {
    sr::Engine::Options options;
    options.assetDir = STICKRAIL_ASSET_DIR;
    sr::Engine engine(options);
    return engine.SceneCountInBuild() - 1;
  }

  // gtest builds a new fixture for each test, so each test has its own folder, but the runs inside
  // one test's loop share it.
  std::filesystem::path dataDir_ = sr::test::MakeTempDir("stickrail-levels-");
};

TEST_F(Levels, ThePilotWinsEveryLevelInARaceOfThirtyToNinetySeconds) {
  sr::CommandLine options;
  sr::LevelValidator validator(options);
  const auto validated = validator.ValidateAll();
  ASSERT_TRUE(validated) << validated.Message();
  const std::vector<sr::LevelReport>& reports = validated.Value();
  ASSERT_EQ(reports.size(), 20u);
  for (const sr::LevelReport& r : reports) {
    EXPECT_TRUE(r.problems.empty() && r.won) << r.Line();
    EXPECT_GE(r.raceSeconds, 30.0) << r.Line();
    EXPECT_LE(r.raceSeconds, 90.0) << r.Line();
    // Measured for the difficulty rules on every level: a win needs a swipe at least, since the middle
    // rail ends before the finish, and the idle stretch lies within the race.
    EXPECT_GE(r.fewestSwipes, 1) << r.Line();
    EXPECT_TRUE(r.fewestProven) << r.Line();
    EXPECT_GT(r.longestIdle.Seconds(), 0.0) << r.Line();
    EXPECT_GE(r.longestIdle.from, 0.0) << r.Line();
    EXPECT_LE(r.longestIdle.to, r.raceSeconds + 1e-6) << r.Line();
  }
}

TEST_F(Levels, ARunThatNeverSwipesFallsOnEveryLevel) {
  for (int level = 1; level <= LevelCount(); ++level) {
    GameStarter::ResetForNewRun();
    sr::CommandLine o = Run(level);
    o.script = kStartOnly;
    sr::GameSession session(o);
    // An empty message means success; comparing the text puts the error itself into the failure
    // output.
    ASSERT_EQ(session.Start().Message(), "");
    // The loop also ends when the session is done without a result. The result is then still
    // "running", so the check below fails instead of the test hanging.
    while (!session.Done() && session.Result() == "running")
      ASSERT_EQ(session.Frame(1.0f / 60.0f).Message(), "");
    EXPECT_EQ(session.Result(), "lost") << "level " << level << ": " << session.EndLine();
  }
}

// Anything with a body or a rail to ride can be seen, so the renderer needs to be told how it looks;
// switched-off entities count as well, and a volume that is not seen says so.
TEST(LevelStructure, TheValidatorNamesWhatCouldBeDrawnButHasNoAppearance) {
  sr::test::SceneHarness h;
  // Pickup has a collider, Rider a rail follower and Later a collider on an inactive child, all
  // without an Appearance. Zone and Gate have one, even if Zone's mesh is "None", and Track and
  // Marker have nothing that calls for one.
  h.LoadScene(R"({"entities": [
    {"name": "Pickup", "tag": "Modificator", "components": [{"type": "SphereCollider", "isTrigger": true}]},
    {"name": "Rider", "components": [{"type": "SplineFollower"}]},
    {"name": "Track", "children": [{"name": "Later", "active": false, "components": [{"type": "BoxCollider"}]}]},
    {"name": "Zone", "tag": "Finish", "components": [{"type": "BoxCollider", "isTrigger": true},
                                                    {"type": "Appearance", "mesh": "None"}]},
    {"name": "Gate", "tag": "Finish", "components": [{"type": "BoxCollider", "isTrigger": true},
                                                    {"type": "Appearance", "mesh": "FinishArch"}]},
    {"name": "Marker"}]})");
  h.Step();
  std::vector<std::string> missing;
  // So bare a scene may have other structure problems too; only the appearance message matters
  // here.
  for (const std::string& problem : sr::LevelValidator::CheckStructure(h.engine()))
    if (problem.find("no Appearance") != std::string::npos) missing.push_back(problem);
  // A scene gets a single message that joins the names in scene order and gives a child by its
  // path from the root.
  EXPECT_EQ(missing, std::vector<std::string>{
                         "\"Pickup\", \"Rider\", \"Track/Later\" have a collider or a rail follower but no "
                         "Appearance (mesh \"None\" if it is not seen)"});
}

TEST(LevelStructure, TheValidatorNamesEveryPrefabEntityThatCouldBeDrawnButHasNoAppearance) {
  sr::test::SceneHarness h;
  // Glow's Appearance does not cover its parent, so the root is still reported, and Base is
  // reported separately. The nested zone prefab has its own Appearance and adds nothing.
  h.WriteAsset("prefabs/pickup.json", R"({"name": "Pickup", "components": [{"type": "SphereCollider"}],
    "children": [{"name": "Glow", "components": [{"type": "Appearance", "mesh": "NitroCan"}]},
                 {"name": "Base", "components": [{"type": "BoxCollider"}]},
                 {"prefab": "zone", "name": "Placed"}]})");
  h.WriteAsset("prefabs/zone.json",
               R"({"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true},
    {"type": "Appearance", "mesh": "None"}]})");
  h.WriteAsset("prefabs/cart.json", R"({"name": "Cart", "components": [{"type": "SplineFollower"}]})");
  // Cut off after the key, so it does not parse; it has to be listed as a problem without stopping
  // the check of the other prefabs.
  h.WriteAsset("prefabs/broken.json", "{\"name\": ");
  sr::AssetDatabase assets(h.assetDir().string());
  const std::vector<std::string> problems = sr::LevelValidator::CheckPrefabs(assets);
  // One for broken, one for cart and two for pickup, in order of prefab name. An assert, because
  // the lines below index up to 3.
  ASSERT_EQ(problems.size(), 4u);
  // rfind with position 0 can match only at the very start, so a result of 0 means the message
  // begins with this text.
  EXPECT_EQ(problems[0].rfind("prefab broken: prefabs/broken.json", 0), 0u) << problems[0];
  EXPECT_EQ(problems[1].rfind("prefab cart: \"Cart\" has", 0), 0u) << problems[1];
  EXPECT_EQ(problems[2].rfind("prefab pickup: \"Pickup\" has", 0), 0u) << problems[2];
  EXPECT_EQ(problems[3].rfind("prefab pickup: \"Pickup/Base\" has", 0), 0u) << problems[3];

  sr::AssetDatabase project(STICKRAIL_ASSET_DIR);
  EXPECT_EQ(sr::LevelValidator::CheckPrefabs(project), std::vector<std::string>{});
}

// Three to nine rivals a level, all three start rules across the levels, and every rival gets going during
// the pilot's race: one left standing would have a start rule that never fires (a zone that points nowhere,
// say).
TEST_F(Levels, EveryRivalStartsByItsRuleAndTheLevelsUseAllRules) {
  std::set<DelayActivationType> rules;
  for (int level = 1; level <= LevelCount(); ++level) {
    GameStarter::ResetForNewRun();
    sr::CommandLine o = Run(level);
    o.autoplay = true;
    std::set<std::string> started, knockedDownFirst;  // outlive the session whose signals fill them
    sr::GameSession session(o);
    ASSERT_EQ(session.Start().Message(), "");
    ASSERT_EQ(session.Frame(1.0f / 60.0f).Message(), "");
    sr::Engine& engine = session.GetEngine();

    // Keyed by name, so the rivals of a level need distinct names to be counted and followed
    // separately.
    std::map<std::string, float> startZ;
    int zones = static_cast<int>(engine.FindAll<EnemyActivationTrigger>().size());
    int byTrigger = 0;
    for (EnemyActivation* a : engine.FindAll<EnemyActivation>()) {
      startZ[a->GetEntity().Name()] = a->GetEntity().Position().z;
      rules.insert(a->delayType);
      if (a->delayType == DelayActivationType::DelayByTrigger) ++byTrigger;
    }
    EXPECT_GE(startZ.size(), 3u) << "level " << level;
    EXPECT_LE(startZ.size(), 9u) << "level " << level;
    EXPECT_EQ(zones, byTrigger) << "level " << level << ": one activation zone per rival that waits for one";

    // A rival knocked over where it stands never rides off, so watch every frame, not only at the end; one
    // rammed before its start is out of the race and rightly never starts.
    int key = 0;
    for (EnemyActivation* a : engine.FindAll<EnemyActivation>()) {
      const std::string name = a->GetEntity().Name();
      // The name is captured by value because the handler runs during the race, long after this
      // loop variable is gone. A kick counts only if the rival has not yet been seen riding.
      const auto kicked = [&, name] {
        if (!started.count(name)) knockedDownFirst.insert(name);
      };
      auto* kicks = a->GetEntity().GetComponent<EnemyAnimationEvents>();
      ASSERT_NE(kicks, nullptr) << name;
      for (sr::Signal<>* kick : {&kicks->OnKickFromBehind, &kicks->OnKickLeft, &kicks->OnKickRight})
        kick->Subscribe(kicked, &key);
    }
    while (session.Result() == "running" && !session.Done()) {
      ASSERT_EQ(session.Frame(1.0f / 60.0f).Message(), "");
      // More than 5 units past the starting place counts as started: a rival that stood at z 40 is
      // in once it is beyond 45. The set only grows, so a later stop does not take it out.
      for (EnemyActivation* a : engine.FindAll<EnemyActivation>())
        if (a->GetEntity().Position().z > startZ[a->GetEntity().Name()] + 5.0f)
          started.insert(a->GetEntity().Name());
    }
    ASSERT_EQ(session.Result(), "won") << "level " << level;
    for (const auto& [name, z] : startZ) {
      // This check and the next together demand that each rival is in exactly one of the two sets.
      EXPECT_NE(started.count(name) + knockedDownFirst.count(name), 0u)
          << "level " << level << ": " << name << " never started";
      EXPECT_FALSE(started.count(name) && knockedDownFirst.count(name))
          << "level " << level << ": " << name << " rode on after its fall";
    }
    EXPECT_LE(knockedDownFirst.size(), 1u) << "level " << level << ": most rivals should get to race";
  }
  // Compared as whole sets, so a rule that no level uses fails the test.
  EXPECT_EQ(rules,
            (std::set<DelayActivationType>{DelayActivationType::NoDelay, DelayActivationType::DelayByTime,
                                           DelayActivationType::DelayByTrigger}));
}

}  // namespace
