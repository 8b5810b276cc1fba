/*
 * Follows the analytics bridge from the boot scene into the levels and reads back the events that
 * the kit stored. The bridge starts the kit, waits a tenth of a second, loads the level kept in
 * the preferences and outlives that load, so that it can subscribe to the hub of each level that
 * follows. The fixture puts the boot scene at build index 0 and the levels from 1 on, so a stored
 * level number is also a scene index. Preferences and kit must be handed to the engine before the
 * boot scene loads. The last test runs the same path on the shipped scenes.
 */
#include "game/analytics/analytics_manager.h"

#include <optional>
#include <string>
#include <vector>

#include "flow_fixture.h"
#include "game/core/game_starter.h"
#include "game/core/observer.h"
#include "game/racer/stickman_events.h"
#include "platform/scene/entity.h"
#include "support/stored_events.h"

using flowtest::FlowTest;
using Events = std::vector<std::string>;

class AnalyticsManagerTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    WriteBuild(3);
  }
};

TEST_F(AnalyticsManagerTest, BootInitialisesTheKitAndLoadsTheStoredLevelATenthOfASecondLater) {
  struct Case {
    std::optional<int> stored;
    int loads;
    bool warns;
  };
  // With three levels in the build, 3 is the highest valid number and 4 the first one outside.
  // Nothing stored also leads to level 1, but without a warning.
  for (Case c : {Case{std::nullopt, 1, false}, Case{3, 3, false}, Case{4, 1, true}}) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "nothing stored");
    sr::PrefsStore& store = UsePrefs();
    // The store uses the same file in every pass, so the level saved by the pass before has to be
    // cleared.
    store.DeleteAll();
    if (c.stored) store.SetInt("currentLevel", *c.stored);
    sr::AnalyticsKit& k = UseKit();
    h.log().Clear();
    h.engine().LoadSceneNow(0);
    EXPECT_TRUE(k.IsRecording());
    // The two runs stop at 0.08 s and 0.13 s, on either side of the 0.1 s delay.
    h.RunFor(0.08);
    EXPECT_EQ(ActiveIndex(), 0);
    h.RunFor(0.05);
    EXPECT_EQ(ActiveIndex(), c.loads);
    EXPECT_EQ(h.log().Contains("Stored level 4 is outside 1..3; playing level 1"), c.warns);
    // The bridge is kept across the load and stays the only one.
    EXPECT_EQ(h.engine().FindAll<AnalyticsManager>().size(), 1u);
    // The bridge would survive into the next pass, where the boot scene's own bridge would count
    // as a duplicate and remove itself without loading a level.
    h.engine().DestroyImmediate(h.Find("AnalyticsManager"));
  }
}

TEST_F(AnalyticsManagerTest, EachHubIsSubscribedAndReportsStartsAndOneCompletionUntilTheGameIsFinished) {
  sr::PrefsStore& store = UsePrefs();
  UseKit();
  store.SetInt("currentLevel", 2);
  h.engine().LoadSceneNow(0);
  h.RunFor(0.2);
  ASSERT_EQ(ActiveIndex(), 2);
  const int loaded = h.log().IndexOf("Observer was loaded!");
  EXPECT_GE(loaded, 0);
  EXPECT_GT(h.log().IndexOf("Analytics subscribing!", loaded), loaded);

  Observer::Instance()->OnStartGame.Raise();
  Observer::Instance()->CallOnWinLevel();
  Observer::Instance()->CallOnWinLevel();
  // A completion carries the number of the next level, so winning level 2 is stored as 3. The
  // second win on the same hub adds nothing.
  EXPECT_EQ(KitEvents(), (Events{"level_started 2 99", "level_complete 3 99"}));

  // A restart is a new attempt: one more start for the same level.
  Observer::Instance()->OnRestartGame.Raise();
  h.Step(2);  // the reload, then the new hub's first frame
  Observer::Instance()->OnStartGame.Raise();
  Observer::Instance()->CallOnLoseLevel();
  // The restart adds a start for level 2, while the loss leaves no event of its own.
  EXPECT_EQ(KitEvents(), (Events{"level_started 2 99", "level_complete 3 99", "level_started 2 99"}));

  // Once the game is finished no hub is subscribed any more.
  store.SetInt("Finished", 1);
  h.log().Clear();
  Observer::Instance()->OnRestartGame.Raise();
  h.Step(2);  // the reload, then the new hub's first frame
  // The line about finished levels must come directly after the hub's loading line, in the place
  // where the subscription used to be.
  EXPECT_EQ(h.log().IndexOf("All levels are finished!"), h.log().IndexOf("Observer was loaded!") + 1);
  EXPECT_FALSE(h.log().Contains("Analytics subscribing!"));
  Observer::Instance()->OnStartGame.Raise();
  Observer::Instance()->CallOnWinLevel();
  EXPECT_EQ(KitEvents().size(), 3u);
}

TEST_F(AnalyticsManagerTest, ALevelOpenedWithoutTheBootSceneHasNoBridgeAndReportsNothing) {
  UsePrefs();
  // No boot scene runs here, so the kit is started by hand. The empty result then comes from the
  // missing bridge and not from a kit that was never started.
  UseKit().Initialize();
  h.engine().LoadSceneNow(1);
  h.Step();
  EXPECT_FALSE(h.log().Contains("Observer was loaded!"));
  // Playing without a bridge is allowed, so its absence must not be logged as a missing singleton.
  EXPECT_FALSE(h.log().Contains("В сцене не найдено синглтонаAnalyticsManager"));
  Observer::Instance()->OnStartGame.Raise();
  EXPECT_TRUE(KitEvents().empty());
}

TEST_F(AnalyticsManagerTest, ADuplicateBridgeRemovesItselfAndNeverLoadsAScene) {
  UsePrefs();
  h.engine().LoadSceneNow(0);
  h.RunFor(0.2);
  ASSERT_EQ(ActiveIndex(), 1);
  AnalyticsManager* original = AnalyticsManager::Instance();

  h.engine().LoadSceneNow(0);  // the boot scene again, with its own bridge
  // Half a second is well past the load delay. The index staying at 0 shows that neither the
  // duplicate nor the original loads a level.
  h.RunFor(0.5);
  EXPECT_EQ(ActiveIndex(), 0);
  ASSERT_EQ(h.engine().FindAll<AnalyticsManager>().size(), 1u);
  EXPECT_EQ(h.engine().FindAll<AnalyticsManager>()[0], original);

  // Two bridges waking in the same scene: one of them stays.
  WriteBuild(3, flowtest::kLevelScene,
             R"({"entities": [{"name": "A", "components": [{"type": "AnalyticsManager"}]},
                              {"name": "B", "components": [{"type": "AnalyticsManager"}]}]})");
  // The original has to go first, or both new bridges would be duplicates of it and neither would
  // stay.
  h.engine().DestroyImmediate(h.Find("AnalyticsManager"));
  h.engine().LoadSceneNow(0);
  h.RunFor(0.2);
  EXPECT_EQ(h.engine().FindAll<AnalyticsManager>().size(), 1u);
  EXPECT_EQ(ActiveIndex(), 1);
}

// The shipped build: boot, the first level, the start button.
class GameFlowTest : public ::testing::Test {
 protected:
  void SetUp() override { GameStarter::ResetForNewRun(); }
  sr::test::SceneHarness h{true};
};

TEST_F(GameFlowTest, FromBootToTheStartOfLevelOne) {
  sr::PrefsStore prefs(h.dataDir() / "prefs.json", nullptr);
  sr::AnalyticsKit kit(h.dataDir().string(), nullptr);
  h.engine().SetPrefs(&prefs);
  h.engine().SetAnalytics(&kit);
  h.engine().LoadSceneNow(0);
  // The preferences start out empty, so the boot scene must lead to level 1 within this second.
  h.RunFor(1.0);
  ASSERT_EQ(h.engine().ActiveScene()->BuildIndex(), 1);
  ASSERT_TRUE(h.Press("StartButton"));

  // Each search starts at the line found before it, so the loop checks the order of the messages
  // and not just their presence.
  int at = 0;
  for (const char* line : {"Observer was loaded!", "Analytics subscribing!", "OnLoadMainMenu trigerred",
                           "OnLevelManagerLoaded trigerred", "OnStartGame trigerred"}) {
    const int next = h.log().IndexOf(line, at);
    EXPECT_GE(next, at) << line;
    at = next;
  }
  // Once per racer.
  EXPECT_EQ(h.log().Count("OnMove Triggered!"),
            static_cast<int>(h.engine().FindAll<StickmanEvents>().size()));
  EXPECT_GT(h.log().IndexOf("OnMove Triggered!"), at);
  EXPECT_TRUE(GameStarter::IsGameStarted());
  EXPECT_TRUE(h.Find("Canvas/GamePlay")->ActiveSelf());
  EXPECT_FALSE(h.Find("Canvas/MainMenu")->ActiveSelf());

  std::string error;
  auto events = sr::test::ReadStoredEvents(kit.DatabasePath(), &error);
  // The size is asserted because the entries are indexed right after it.
  ASSERT_EQ(events.size(), 1u) << error;
  EXPECT_EQ(events[0].event, "level_started");
  EXPECT_EQ(events[0].level, 1);
  EXPECT_EQ(events[0].score, 99);

  // The player's finish shows the win panel and is reported one level higher.
  h.Find("Player")->GetComponent<StickmanEvents>()->OnFinish.Raise();
  // The panels are checked without a frame in between, so the finish must switch them within the
  // raise itself.
  EXPECT_TRUE(h.Find("Canvas/WinPanel")->ActiveSelf());
  EXPECT_FALSE(h.Find("Canvas/GamePlay")->ActiveSelf());
  events = sr::test::ReadStoredEvents(kit.DatabasePath(), &error);
  ASSERT_EQ(events.size(), 2u) << error;
  EXPECT_EQ(events[1].event, "level_complete");
  EXPECT_EQ(events[1].level, 2);
}
