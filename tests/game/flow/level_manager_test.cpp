#include "game/core/level_manager.h"

#include <optional>
#include <string>

#include "flow_fixture.h"
#include "game/core/debug_tools.h"
#include "game/core/developer_commands.h"
#include "game/core/observer.h"
#include "game/core/stored_level.h"
#include "platform/scene/entity.h"

using flowtest::FlowTest;

namespace {

// Each comparison adds 0 or 1, so the sum counts the Warning records since the log was last
// cleared and passes over other levels.
int Warnings(const sr::CaptureSink& log) {
  int n = 0;
  for (const auto& r : log.records) n += r.level == sr::LogLevel::Warning;
  return n;
}

}  // namespace

class LevelManagerTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    // Levels 1 to 5 are playable in this build, which is why the cases below wrap after 5 and
    // treat 0 and 6 as out of range.
    WriteBuild(5);
  }
};

TEST_F(LevelManagerTest, NextLevelStoresAndLoadsTheFollowingLevelAndWrapsAfterTheLast) {
  struct Case {
    int from, to;
    bool finished;
  };
  for (Case c : {Case{3, 4, false}, Case{4, 5, false}, Case{5, 1, true}}) {
    SCOPED_TRACE("from level " + std::to_string(c.from));
    sr::PrefsStore& store = UsePrefs();
    store.DeleteAll();
    store.SetInt("currentLevel", c.from);
    h.engine().LoadSceneNow(c.from);
    h.Step();
    EXPECT_EQ(LevelManager::Instance()->CurrentLevel(), c.from);
    h.log().Clear();

    Observer::Instance()->OnLoadNextLevel.Raise();
    EXPECT_EQ(store.GetInt("currentLevel"), c.to);  // stored before the scene changes
    EXPECT_EQ(store.HasKey("Finished"), c.finished);
    EXPECT_EQ(store.GetInt("Finished", 0), c.finished ? 1 : 0);
    const int update = h.log().IndexOf("UpdateActiveLevel");
    EXPECT_GE(update, 0);
    EXPECT_GT(h.log().IndexOf("<color=red> Setted active level prefs to currentlevel = " +
                              std::to_string(c.from) + " </color>"),
              update);
    h.Step();  // the load happens at the end of the frame, the new level's start in the next
    EXPECT_EQ(ActiveIndex(), c.to);
    h.Step();
    EXPECT_EQ(LevelManager::Instance()->CurrentLevel(), c.to);
  }
}

// The level after the last is the first, and storing it marks the game finished, a build of one level too.
TEST_F(LevelManagerTest, TheLevelAfterTheLastIsTheFirstAndMarksTheGameFinished) {
  const struct {
    int level, count, next;
    bool finished;
  } cases[] = {{3, 5, 4, false}, {4, 5, 5, false}, {5, 5, 1, true}, {1, 1, 1, true}, {1, 2, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " of " + std::to_string(c.count));
    sr::PrefsStore& store = UsePrefs();
    store.DeleteAll();
    EXPECT_EQ(LevelAfter(c.level, c.count), c.next);
    EXPECT_EQ(StoreLevelAfter(&store, c.level, c.count), c.next);
    EXPECT_EQ(store.GetInt("currentLevel", -1), c.next);
    EXPECT_EQ(store.GetInt("Finished", 0), c.finished ? 1 : 0);
    EXPECT_EQ(StoreLevelAfter(nullptr, c.level, c.count), c.next) << "no store: nothing kept, the level said";
  }
}

TEST_F(LevelManagerTest, RestartClearsTweensAndReloadsTheRunningSceneKeepingTheStoredLevel) {
  sr::PrefsStore& store = UsePrefs();
  store.SetInt("currentLevel", 2);
  h.engine().LoadSceneNow(2);
  h.Step();
  Observer* oldHub = Observer::Instance();
  oldHub->CallOnWinLevel();
  // The tween lasts a second and no frame is stepped before the count, so a count of 0 means the
  // restart dropped it, not that it ran out.
  h.engine().Tweens().MoveX(*h.Find("Player"), 10.0f, 1.0f);

  oldHub->OnRestartGame.Raise();
  EXPECT_EQ(h.engine().Tweens().ActiveCount(), 0u);
  h.Step();
  EXPECT_EQ(ActiveIndex(), 2);
  EXPECT_EQ(Observer::Instance(), h.Find("Observer")->GetComponent<Observer>());
  // The win was marked on the old hub, so an unset flag shows that the scene came up afresh.
  EXPECT_FALSE(Observer::Instance()->IsLevelCompleted());
  EXPECT_EQ(store.GetInt("currentLevel"), 2);
  EXPECT_FALSE(store.HasKey("Finished"));
}

// A win stores the next level at once; a restart then replays the level that was played, and only a load
// that is not a restart takes the stored one.
TEST_F(LevelManagerTest, ARestartReplaysThePlayedLevelWhateverTheStoreHoldsSince) {
  sr::PrefsStore& store = UsePrefs();
  store.SetInt("currentLevel", 2);
  h.engine().LoadSceneNow(2);
  h.Step();
  store.SetInt("currentLevel", 3);  // as the win of level 2 keeps it

  Observer::Instance()->OnRestartGame.Raise();
  h.Step(2);
  EXPECT_EQ(ActiveIndex(), 2);
  EXPECT_EQ(LevelManager::Instance()->CurrentLevel(), 2);
  EXPECT_EQ(store.GetInt("currentLevel"), 3);

  h.engine().LoadSceneNow(2);
  h.Step();
  EXPECT_EQ(LevelManager::Instance()->CurrentLevel(), 3) << "a load that is no restart goes by the store";
}

TEST_F(LevelManagerTest, TheLevelComesFromTheStoreAndAnUnplayableOneFallsBackToLevelOne) {
  struct Case {
    const char* name;
    bool withPrefs;
    std::optional<int> stored;
    int level;
    const char* warning;  // or null
  };
  // The build has five levels: 1 and 5 are the limits, 0 and 6 one past them.
  const Case cases[] = {
      {"no store", false, std::nullopt, 1, nullptr},
      {"first run", true, std::nullopt, 1, nullptr},
      {"stored 1", true, 1, 1, nullptr},
      {"stored 4", true, 4, 4, nullptr},
      {"stored 5", true, 5, 5, nullptr},
      {"stored 0", true, 0, 1, "Stored level 0 is outside 1..5; playing level 1"},
      {"stored 6", true, 6, 1, "Stored level 6 is outside 1..5; playing level 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.engine().SetPrefs(nullptr);
    if (c.withPrefs) {
      sr::PrefsStore& store = UsePrefs();
      store.DeleteAll();
      if (c.stored) store.SetInt("currentLevel", *c.stored);
    }
    h.log().Clear();
    h.engine().LoadSceneNow(2);  // the running scene's index does not matter
    h.Step();
    EXPECT_EQ(LevelManager::Instance()->CurrentLevel(), c.level);
    EXPECT_GE(h.log().IndexOf("OnLevelManagerLoaded trigerred"), 0);
    EXPECT_EQ(Warnings(h.log()), c.warning ? 1 : 0);
    if (c.warning) {
      EXPECT_TRUE(h.log().Contains(c.warning));
    }
  }
}

// A designer's --scene N plays level N as itself; the stored level decides only where a normal start goes.
TEST_F(LevelManagerTest, ALevelOpenedDirectlyPlaysAsItselfAndLeavesTheStoreAlone) {
  sr::PrefsStore& store = UsePrefs();
  h.engine().SetFirstScene(3);
  h.engine().LoadSceneNow(3);
  h.Step();
  EXPECT_EQ(LevelManager::Instance()->CurrentLevel(), 3);
  EXPECT_FALSE(store.HasKey("currentLevel"));

  Observer::Instance()->OnRestartGame.Raise();
  h.Step(2);
  EXPECT_EQ(ActiveIndex(), 3);
  EXPECT_EQ(LevelManager::Instance()->CurrentLevel(), 3);
  EXPECT_FALSE(store.HasKey("currentLevel"));

  // NEXT LEVEL goes on from the level played, as it would after playing up to it.
  Observer::Instance()->OnLoadNextLevel.Raise();
  EXPECT_EQ(store.GetInt("currentLevel"), 4);
  h.Step(2);
  EXPECT_EQ(ActiveIndex(), 4);
  EXPECT_EQ(LevelManager::Instance()->CurrentLevel(), 4);

  // Started at the boot scene, the store decides again.
  store.SetInt("currentLevel", 2);
  h.engine().SetFirstScene(0);
  h.engine().LoadSceneNow(5);
  h.Step();
  EXPECT_EQ(LevelManager::Instance()->CurrentLevel(), 2);

  // The first and the last level opened directly are themselves too, whatever is stored.
  for (int level : {1, 5}) {
    h.engine().SetFirstScene(level);
    h.engine().LoadSceneNow(level);
    h.Step();
    EXPECT_EQ(LevelManager::Instance()->CurrentLevel(), level);
    EXPECT_EQ(store.GetInt("currentLevel"), 2);
  }
}

TEST_F(LevelManagerTest, DeveloperCommandsKeepTheStoredLevelPlayableAndNeverTouchFinished) {
  sr::PrefsStore& store = UsePrefs();
  // Planted first, so that every reset below can be seen to leave it alone.
  store.SetInt("Finished", 1);
  for (int level : {0, 6, -3}) {
    const sr::Result<std::string> stored = SetLevelData(store, level, 5);
    EXPECT_FALSE(stored) << level;
    EXPECT_FALSE(store.HasKey("currentLevel")) << stored.Message();
  }
  EXPECT_TRUE(SetLevelData(store, 5, 5));
  EXPECT_EQ(store.GetInt("currentLevel"), 5);
  ResetLevelData(store);
  EXPECT_FALSE(store.HasKey("currentLevel"));
  store.SetInt("currentLevel", 3);
  CleanPrefs(store);
  EXPECT_FALSE(store.HasKey("currentLevel"));
  EXPECT_TRUE(store.HasKey("Finished"));

  // The dev menu goes through the same commands, with the build's level count.
  h.engine().LoadSceneNow(1);
  auto& tools = *h.Find("Player")->AddComponent<DebugTools>();
  tools.levelNumberToSet = 6;
  tools.SetLevelData();
  EXPECT_FALSE(store.HasKey("currentLevel"));
  // The log is not cleared in this test, so the single warning also shows that the refused direct
  // calls above reported through their Result alone.
  EXPECT_EQ(Warnings(h.log()), 1);
  tools.levelNumberToSet = 2;
  tools.SetLevelData();
  EXPECT_EQ(store.GetInt("currentLevel"), 2);
  tools.ResetAll();
  EXPECT_FALSE(store.HasKey("currentLevel"));
  store.SetInt("currentLevel", 2);
  LevelManager::Instance()->CleanPrefs();
  EXPECT_FALSE(store.HasKey("currentLevel"));
  EXPECT_TRUE(store.HasKey("Finished"));
}
