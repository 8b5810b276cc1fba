#include <string>
#include <vector>

#include "flow_fixture.h"
#include "game/core/game_starter.h"
#include "game/core/observer.h"
#include "game/racer/stickman_events.h"
#include "support/test_component.h"

using flowtest::FlowTest;

namespace {

// Records its calls, to show the order of subscriptions.
class CallRecorder : public sr::Component {
 public:
  std::vector<std::string> calls;
  void A() { calls.push_back("A"); }
  void B() { calls.push_back("B"); }
};

// Subscribes to its racer's move signal when enabled, as a racer's movement does.
class MoveCounter : public sr::Component {
 public:
  int moves = 0;
  void OnEnable() override {
    GetEntity().GetComponent<StickmanEvents>()->OnMove.Subscribe(this, &MoveCounter::Moved);
  }
  void Moved() { ++moves; }
};

}  // namespace

SR_TEST_COMPONENT(CallRecorder)
SR_TEST_COMPONENT(MoveCounter)

namespace {

constexpr const char* kHubOnly = R"({"entities": [
  {"name": "Observer", "components": [{"type": "Observer"}, {"type": "CallRecorder"}]}]})";

std::vector<std::string> Since(const sr::CaptureSink& log, size_t from) {
  auto texts = log.Texts();
  return {texts.begin() + static_cast<std::ptrdiff_t>(from), texts.end()};
}

}  // namespace

class HubTest : public FlowTest {};

TEST_F(HubTest, SignalsFollowTheSubscriptionRules) {
  h.LoadScene(kHubOnly);
  Observer* hub = Observer::Instance();
  ASSERT_NE(hub, nullptr);
  auto* rec = h.Find("Observer")->GetComponent<CallRecorder>();

  // A fresh hub's signal holds only its default line; the mouse signal starts empty.
  size_t mark = h.log().records.size();
  hub->OnStartGame.Raise();
  EXPECT_EQ(Since(h.log(), mark), std::vector<std::string>{"OnStartGame trigerred"});
  EXPECT_EQ(hub->OnLeftMouseButtonDown.Count(), 0u);
  mark = h.log().records.size();
  hub->OnLeftMouseButtonDown.Raise();
  EXPECT_EQ(h.log().records.size(), mark);

  // A handler added during a raise runs from the next raise on.
  hub->OnRestartGame.Subscribe([&] { hub->OnRestartGame.Subscribe(rec, &CallRecorder::A); });
  hub->OnRestartGame.Raise();
  EXPECT_TRUE(rec->calls.empty());
  hub->OnRestartGame.Raise();
  EXPECT_EQ(rec->calls, std::vector<std::string>{"A"});

  // Unsubscribing a handler subscribed twice removes the later subscription only.
  rec->calls.clear();
  hub->OnLoadNextLevel.Subscribe(rec, &CallRecorder::A);
  hub->OnLoadNextLevel.Subscribe(rec, &CallRecorder::B);
  hub->OnLoadNextLevel.Subscribe(rec, &CallRecorder::A);
  hub->OnLoadNextLevel.Unsubscribe(rec, &CallRecorder::A);
  hub->OnLoadNextLevel.Raise();
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"A", "B"}));
}

TEST_F(HubTest, AccessorReportsAMissingHubEveryTimeAndFindsTheNewScenesHub) {
  const std::string missing = "В сцене не найдено синглтона" + std::string("Observer");
  h.LoadScene(R"({"entities": [{"name": "Empty"}]})");
  EXPECT_EQ(Observer::Instance(), nullptr);
  EXPECT_EQ(h.log().Count(missing), 1);
  EXPECT_EQ(Observer::Instance(), nullptr);
  EXPECT_EQ(h.log().Count(missing), 2);

  h.LoadScene(kHubOnly, "a.json");
  Observer* first = Observer::Instance();
  ASSERT_NE(first, nullptr);
  h.LoadScene(kHubOnly, "b.json");
  Observer* second = Observer::Instance();
  EXPECT_EQ(second, h.Find("Observer")->GetComponent<Observer>());
  EXPECT_EQ(h.log().Count(missing), 2);
}

TEST_F(HubTest, ALevelIsWonOrLostOnlyOncePerSceneLoad) {
  WriteBuild(1);
  h.engine().LoadSceneNow(1);
  h.Step();
  Observer* hub = Observer::Instance();
  // A result raised from inside the win's own raise is ignored too.
  hub->OnWinLevel.Subscribe([hub] { hub->CallOnLoseLevel(); });
  hub->CallOnWinLevel();
  hub->CallOnWinLevel();
  hub->CallOnLoseLevel();
  EXPECT_EQ(h.log().Count("OnWinLevel trigerred"), 1);
  EXPECT_EQ(h.log().Count("OnLoseLevel trigerred"), 0);

  // A reloaded level takes a result again, a lose first this time, and then no win.
  h.engine().LoadSceneNow(1);
  h.Step();
  Observer::Instance()->CallOnLoseLevel();
  Observer::Instance()->CallOnWinLevel();
  EXPECT_EQ(h.log().Count("OnLoseLevel trigerred"), 1);
  EXPECT_EQ(h.log().Count("OnWinLevel trigerred"), 1);
}

TEST_F(HubTest, OnlyThePlayersFinishWinsAndTheStartedFlagFollowsTheRace) {
  WriteBuild(1);
  EXPECT_FALSE(GameStarter::IsGameStarted());
  h.engine().LoadSceneNow(1);
  h.Step();
  Observer* hub = Observer::Instance();
  hub->OnStartGame.Raise();
  EXPECT_TRUE(GameStarter::IsGameStarted());

  auto* rival = h.Find("Rival1")->GetComponent<StickmanEvents>();
  auto* player = h.Find("Player")->GetComponent<StickmanEvents>();
  EXPECT_FALSE(rival->IsPlayer());
  EXPECT_TRUE(player->IsPlayer());
  rival->OnFinish.Raise();
  EXPECT_EQ(h.log().Count("OnFinish Triggered!"), 1);
  EXPECT_EQ(h.log().Count("OnWinLevel trigerred"), 0);
  EXPECT_TRUE(GameStarter::IsGameStarted());

  player->OnFinish.Raise();
  EXPECT_EQ(h.log().Count("OnWinLevel trigerred"), 1);
  EXPECT_FALSE(GameStarter::IsGameStarted());

  // The flag belongs to the process: a scene load leaves it as it is.
  h.engine().LoadSceneNow(1);
  h.Step();
  Observer::Instance()->OnStartGame.Raise();
  h.engine().LoadSceneNow(1);
  h.Step();
  EXPECT_TRUE(GameStarter::IsGameStarted());
  Observer::Instance()->CallOnLoseLevel();
  EXPECT_FALSE(GameStarter::IsGameStarted());
  // A finish after the lose wins nothing.
  h.Find("Player")->GetComponent<StickmanEvents>()->OnFinish.Raise();
  EXPECT_EQ(h.log().Count("OnWinLevel trigerred"), 1);
}

TEST_F(HubTest, RacersJoinTheStartWithTheMoveSubscribersTheyHadAtLevelLoad) {
  WriteBuild(1, R"({"entities": [
    {"name": "Observer", "components": [{"type": "Observer"}]},
    {"name": "LevelManager", "components": [{"type": "LevelManager"}]},
    {"name": "Player", "components": [{"type": "StickmanEvents"}, {"type": "PlayerManager"}, {"type": "MoveCounter"}]},
    {"name": "Rival1", "components": [{"type": "StickmanEvents"}, {"type": "MoveCounter"}]},
    {"name": "LateRival", "active": false, "components": [{"type": "StickmanEvents"}, {"type": "MoveCounter"}]}
  ]})");
  h.engine().LoadSceneNow(1);
  h.Step();  // the level manager announces the level
  h.Find("LateRival")->SetActive(true);
  auto* player = h.Find("Player")->GetComponent<MoveCounter>();
  auto* rival = h.Find("Rival1")->GetComponent<MoveCounter>();
  auto* late = h.Find("LateRival")->GetComponent<MoveCounter>();
  auto* lateSubscriber = h.Find("Rival1")->AddComponent<MoveCounter>();

  Observer* hub = Observer::Instance();
  hub->OnStartGame.Raise();
  EXPECT_EQ(h.log().Count("OnMove Triggered!"), 2);
  EXPECT_EQ(player->moves, 1);
  EXPECT_EQ(rival->moves, 1);
  EXPECT_EQ(late->moves, 0);  // enabled after the announcement
  EXPECT_EQ(lateSubscriber->moves, 0);

  // A second announcement appends the lists again (the late subscriber is in them by now).
  hub->OnLevelManagerLoaded.Raise(1);
  hub->OnStartGame.Raise();
  EXPECT_EQ(player->moves, 3);
  EXPECT_EQ(rival->moves, 3);
  EXPECT_EQ(late->moves, 1);
  EXPECT_EQ(lateSubscriber->moves, 1);
}
