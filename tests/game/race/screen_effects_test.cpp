/*
 * Loads a small scene of panels, a cheer word and particle effects, then checks what a race's
 * events put on screen and when. The tests raise events on the hub or press debug keys, let engine
 * time run, and read back panel anchors, active flags, the word and its animator state. Timings
 * are bracketed: one check just before a change is due and one just after. The run state behind
 * GameStarter is static, so it is reset around the tests, and the hub can be fetched only once a
 * scene is loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/game_starter.h"
#include "game/core/observer.h"
#include "game/ui/stimulation_text.h"
#include "platform/animation/animator.h"
#include "platform/particles/particle_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/scene_harness.h"

using sr::test::SceneHarness;

namespace {

// The starting anchors are the values the slides are measured from: the menu at y -600, the win
// panel at y 2200, the lose panel at x 1400. Confetti and firework start inactive, so their active
// flag alone tells whether an effect has been triggered.
const char* kScreens = R"({"entities": [
  {"name": "Hub", "components": [{"type": "Observer"}, {"type": "GameStarter"}, {"type": "EventTriggers"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"},
     {"type": "UIManager", "mainMenuPanel": "Canvas/MainMenu", "gamePlayPanel": "Canvas/GamePlay",
      "losePanel": "Canvas/Lose", "winPanel": "Canvas/Win"},
     {"type": "UIAnimationManager", "uiManager": "Canvas", "effectsHolder": "Effects"}],
   "children": [
     {"name": "MainMenu", "components": [{"type": "RectTransform", "anchoredPosition": [0, -600]}]},
     {"name": "GamePlay", "active": false, "components": [{"type": "RectTransform"}]},
     {"name": "Win", "active": false, "components": [{"type": "RectTransform", "anchoredPosition": [0, 2200]}]},
     {"name": "Lose", "active": false, "components": [{"type": "RectTransform", "anchoredPosition": [1400, 0]}]},
     {"name": "Stimul", "components": [{"type": "Text"}, {"type": "Animator", "controller": "stimulation_text"},
        {"type": "StimulationText", "animations": {"GoodAnimStateClip": "GoodAnim",
         "PerfectAnimStateClip": "PerfectAnim", "InsaneAnimStateClip": "InsaneAnim"}}]}]},
  {"name": "Confetti", "active": false, "components": [{"type": "ParticleSystem", "effect": "confetti", "playOnAwake": true}]},
  {"name": "Firework", "active": false, "components": [{"type": "ParticleSystem", "effect": "firework", "playOnAwake": true}]},
  {"name": "Warp", "components": [{"type": "ParticleSystem", "effect": "warp"}]},
  {"name": "Effects", "components": [{"type": "EffectsHolder", "confettiVFX": "Confetti", "fireworkVFX": "Firework",
                                       "stimulText": "Canvas/Stimul", "warpVFX": "Warp"}]}
]})";

class ScreenEffectsTest : public ::testing::Test {
 protected:
  // Must stay repeatable: the table test below calls it again for each case to get a fresh scene.
  // The hub is read after the load, so that it belongs to the scene now running.
  void SetUp() override {
    GameStarter::ResetForNewRun();
    h.LoadScene(kScreens);
    h.Step();
    hub = Observer::Instance();
  }
  void TearDown() override { GameStarter::ResetForNewRun(); }
  glm::vec2 Anchor(const char* panel) {
    return h.Find(panel)->GetComponent<sr::RectTransform>()->anchoredPosition;
  }
  bool Active(const char* path) { return h.Find(path)->ActiveSelf(); }
  std::string Word() { return h.Find("Canvas/Stimul")->GetComponent<sr::Text>()->text; }
  sr::Animator* TextAnimator() { return h.Find("Canvas/Stimul")->GetComponent<sr::Animator>(); }
  // The key is handled during the step, so a check made after this call sees the state one frame
  // after the press.
  void PressW() {
    h.Key(sr::Key::W);
    h.Step();
  }
  SceneHarness h{true};
  Observer* hub = nullptr;
};

}  // namespace

TEST_F(ScreenEffectsTest, PanelsSlideToTheirTargetsOverTheirDurations) {
  // The main menu slides in as the scene opens: to y 0 over 0.8 s.
  h.RunFor(0.4);
  EXPECT_LT(Anchor("Canvas/MainMenu").y, 0.0f);
  EXPECT_GT(Anchor("Canvas/MainMenu").y, -600.0f);
  // 0.4 + 0.45 = 0.85 s, just past the 0.8 s slide. The panel must then rest exactly on its
  // target, without overshoot.
  h.RunFor(0.45);
  EXPECT_FLOAT_EQ(Anchor("Canvas/MainMenu").y, 0.0f);

  hub->OnStartGame.Raise();  // away to y 4000 over 2 s
  h.RunFor(1.9);
  EXPECT_LT(Anchor("Canvas/MainMenu").y, 4000.0f);
  h.RunFor(0.15);
  EXPECT_FLOAT_EQ(Anchor("Canvas/MainMenu").y, 4000.0f);

  hub->OnWinLevel.Raise();  // the win panel down to y 0 over 0.8 s
  h.RunFor(0.7);
  EXPECT_GT(Anchor("Canvas/Win").y, 0.0f);
  h.RunFor(0.15);
  EXPECT_FLOAT_EQ(Anchor("Canvas/Win").y, 0.0f);
}

TEST_F(ScreenEffectsTest, LosePanelWaitsTwoSecondsThenSlidesIn) {
  hub->CallOnLoseLevel();
  // Total times are 1.95 s (still waiting), 2.35 s (sliding) and 2.85 s (at rest), so after the 2
  // s wait the slide itself may take up to about 0.85 s.
  h.RunFor(1.95);
  EXPECT_FLOAT_EQ(Anchor("Canvas/Lose").x, 1400.0f);
  h.RunFor(0.4);
  EXPECT_LT(Anchor("Canvas/Lose").x, 1400.0f);
  EXPECT_GT(Anchor("Canvas/Lose").x, 0.0f);
  h.RunFor(0.5);
  EXPECT_FLOAT_EQ(Anchor("Canvas/Lose").x, 0.0f);
}

TEST_F(ScreenEffectsTest, ConfettiShowsFromTheFrameAfterTheWinForTwoAndAHalfSeconds) {
  hub->CallOnWinLevel();
  // The call itself shows nothing yet; the effect is switched on by the next frame's update.
  EXPECT_FALSE(Active("Confetti"));
  h.Step();
  EXPECT_TRUE(Active("Confetti"));
  EXPECT_TRUE(h.Find("Confetti")->GetComponent<sr::ParticleSystem>()->IsPlaying());
  h.RunFor(2.4);
  EXPECT_TRUE(Active("Confetti"));
  h.RunFor(0.15);
  EXPECT_FALSE(Active("Confetti"));
}

TEST_F(ScreenEffectsTest, DebugKeysCycleStimulationTextsWithAFireworkForInsane) {
  h.engine().SetDevMode(true);
  PressW();
  EXPECT_EQ(Word(), "Perfect");
  EXPECT_EQ(TextAnimator()->CurrentStateName(), "PerfectAnim");
  h.RunFor(0.75);  // a word has its turn to the end of its pop

  PressW();
  EXPECT_EQ(Word(), "Insane");
  EXPECT_EQ(TextAnimator()->CurrentStateName(), "InsaneAnim");
  // The firework trails the word: still off about 0.45 s after the press, on by 0.55 s, still on
  // at 1.25 s and off by 1.35 s. By then Insane's 0.9 s pop is over too, so the next press shows
  // its word at once.
  h.RunFor(0.45);
  EXPECT_FALSE(Active("Firework"));
  h.RunFor(0.1);
  EXPECT_TRUE(Active("Firework"));
  h.RunFor(0.7);
  EXPECT_TRUE(Active("Firework"));
  h.RunFor(0.1);
  EXPECT_FALSE(Active("Firework"));

  PressW();
  EXPECT_EQ(Word(), "Good");
  h.RunFor(0.65);
  PressW();
  EXPECT_EQ(Word(), "Perfect");
}

TEST_F(ScreenEffectsTest, ARepeatedTypeWaitsItsTurnAndInsanePlayingBlocksTheTextButNotTheFirework) {
  hub->OnGetStimulationText.Raise(StimulType::Good);
  h.RunFor(0.3);
  // The count of state entries tells a restart from a state that plays on, which the state's name
  // alone can't when the same word is asked for twice.
  const int entries = TextAnimator()->StateEntries();
  hub->OnGetStimulationText.Raise(StimulType::Good);
  EXPECT_EQ(TextAnimator()->StateEntries(), entries);  // the first plays on
  // 0.3 + 0.35 = 0.65 s, past Good's 0.6 s, so the second Good is about 0.05 s into its pop.
  h.RunFor(0.35);
  // Its turn came when the first ended: it plays from its start.
  EXPECT_EQ(TextAnimator()->CurrentStateName(), "GoodAnim");
  EXPECT_LT(TextAnimator()->CurrentStateTime(), 0.1f);
  // Lets the second Good finish, so that what holds back Insane below is the flag and not a word
  // still playing.
  h.RunFor(0.7);

  h.Find("Canvas/Stimul")->GetComponent<StimulationText>()->SetIsInsanePlaying(true);
  hub->OnGetStimulationText.Raise(StimulType::Insane);
  EXPECT_EQ(Word(), "Good");
  EXPECT_NE(TextAnimator()->CurrentStateName(), "InsaneAnim");
  h.RunFor(0.55);
  EXPECT_TRUE(Active("Firework"));
}

// Words take turns and never outlive the race: each pops for its state's length (Good 0.6 s, Perfect 0.7 s,
// Insane 0.9 s), one asked for meanwhile waits for it (the latest of those waiting), and from the win or the
// loss on none shows, not even the one on screen then.
TEST_F(ScreenEffectsTest, WordsTakeTurnsAndNoneShowsOnceTheRaceIsOver) {
  struct Request {
    double at;
    StimulType word;
  };
  struct Shown {
    double at;
    std::string word;
  };
  enum class End { None, Win, Loss };
  struct Case {
    const char* name;
    std::vector<Request> requests;
    End end;
    // Read only when end is not None.
    double endsAt;
    std::vector<Shown> shown;
  };
  const StimulType G = StimulType::Good, P = StimulType::Perfect, I = StimulType::Insane;
  const std::vector<Case> cases = {
      {"one word shows at once", {{0.1, G}}, End::None, 0, {{0.1, "Good"}}},
      {"a word asked during another waits for it",
       {{0.1, G}, {0.3, P}},
       End::None,
       0,
       {{0.1, "Good"}, {0.7, "Perfect"}}},
      {"of the words waiting the latest shows",
       {{0.1, G}, {0.2, P}, {0.4, I}},
       End::None,
       0,
       {{0.1, "Good"}, {0.7, "Insane"}}},
      {"asked just before the last ends, it waits",
       {{0.1, G}, {0.68, P}},
       End::None,
       0,
       {{0.1, "Good"}, {0.7, "Perfect"}}},
      {"asked just after the last ended, it shows at once",
       {{0.1, G}, {0.75, P}},
       End::None,
       0,
       {{0.1, "Good"}, {0.75, "Perfect"}}},
      {"the cheer that comes with the win is dropped", {{0.5, I}}, End::Win, 0.5, {}},
      {"a word on screen at the win goes with it", {{0.3, G}}, End::Win, 0.5, {{0.3, "Good"}}},
      {"a word waiting at the win is dropped", {{0.1, G}, {0.4, P}}, End::Win, 0.5, {{0.1, "Good"}}},
      {"after a loss no word shows", {{0.4, G}}, End::Loss, 0.2, {}},
  };
  constexpr double kFrame = 1.0 / 60.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Case times count from here, because SetUp has already stepped the engine.
    const double start = h.engine().Time().time;
    std::vector<Shown> shown;
    size_t next = 0;
    bool ended = false;
    int entries = TextAnimator()->StateEntries();
    for (double t = 0.0; t < 2.5; t = h.engine().Time().time - start) {
      // The end is raised before the requests due in the same frame, so a cheer asked for at 0.5
      // with a win at 0.5 arrives when the race is already over. The 1e-9 keeps rounding in the
      // summed frame times from delaying an event by a frame.
      if (!ended && c.end != End::None && t >= c.endsAt - 1e-9) {
        ended = true;
        if (c.end == End::Win)
          hub->OnWinLevel.Raise();
        else
          hub->OnLoseLevel.Raise();
      }
      for (; next < c.requests.size() && t >= c.requests[next].at - 1e-9; ++next)
        hub->OnGetStimulationText.Raise(c.requests[next].word);
      h.Step(1, static_cast<float>(kFrame));
      const std::string& state = TextAnimator()->CurrentStateName();
      // The text alone doesn't prove a word is visible, since it can keep its last value after the
      // pop has ended; the animator must also have left Hidden.
      const bool onScreen = state != "Hidden" && !Word().empty();
      // A new entry marks the start of a pop, and the onScreen test leaves out entries into
      // Hidden. The time noted is that of the frame's start, when the request was raised.
      if (TextAnimator()->StateEntries() != entries && onScreen) shown.push_back({t, Word()});
      entries = TextAnimator()->StateEntries();
      // Holds from the very frame in which the end was raised, so a word then on screen has to
      // vanish at once.
      if (ended) {
        EXPECT_FALSE(onScreen) << "a word over the end panel at " << t;
      }
    }
    // Has to stop the test on a mismatch, as the loop below indexes both lists by the same i.
    ASSERT_EQ(shown.size(), c.shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].word, c.shown[i].word);
      // Two frames, about 0.033 s, allow for events landing on frame boundaries.
      EXPECT_NEAR(shown[i].at, c.shown[i].at, 2 * kFrame) << c.shown[i].word;
    }
  }
}

TEST_F(ScreenEffectsTest, DebugKeysAreInertOutsideDeveloperMode) {
  int wins = 0, losses = 0, texts = 0;
  hub->OnWinLevel.Subscribe([&] { ++wins; });
  hub->OnLoseLevel.Subscribe([&] { ++losses; });
  hub->OnGetStimulationText.Subscribe([&](StimulType) { ++texts; });
  for (sr::Key key : {sr::Key::A, sr::Key::S, sr::Key::W}) {
    h.Key(key);
    h.Step();
  }
  EXPECT_EQ(wins + losses + texts, 0);

  // In developer mode A and S bypass the once-per-level guard.
  h.engine().SetDevMode(true);
  // One S and two A give one loss and two wins in a single level. The counters were still zero
  // before this loop, so the totals below come from these presses alone.
  for (sr::Key key : {sr::Key::S, sr::Key::A, sr::Key::A}) {
    h.Key(key);
    h.Step();
  }
  EXPECT_EQ(losses, 1);
  EXPECT_EQ(wins, 2);
  // The keys raise the events without marking the level as completed, yet listeners such as the
  // win panel still respond.
  EXPECT_FALSE(hub->IsLevelCompleted());
  EXPECT_TRUE(Active("Canvas/Win"));
}
