/*
 * Plays a small scene of menu panels, a text and particle effects, and checks what appears on
 * screen, and when, after the hub's signals or the debug keys. The fixture loads the scene afresh
 * for each test and keeps the Observer as the one entry point: a test raises a signal or presses a
 * key, runs the clock, then reads anchors, active flags and animator states. Times are checked
 * just before and just after the expected moment, so a changed duration fails while the shape of
 * the movement stays free.
 */
#include <gtest/gtest.h>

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

// The starting offsets matter to the tests: MainMenu begins at y -600, Win at y 2200 and Lose at x
// 1400, each away from the 0 it slides to. Confetti and Firework start inactive, so their active
// flag alone shows whether the effect has been switched on. The paths given to the managers must
// match the entity names and nesting here.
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
  // The reset comes before the load so that the scene starts from fresh game state. The hub is
  // fetched last because the Observer is a component of the scene's Hub entity.
  void SetUp() override {
    GameStarter::ResetForNewRun();
    h.LoadScene(kScreens);
    h.Step();
    hub = Observer::Instance();
  }
  void TearDown() override { GameStarter::ResetForNewRun(); }
  // The path must name an entity with a RectTransform, as nothing is checked for null. Inactive
  // panels are found too, which the Win and Lose checks rely on.
  glm::vec2 Anchor(const char* panel) {
    return h.Find(panel)->GetComponent<sr::RectTransform>()->anchoredPosition;
  }
  bool Active(const char* path) { return h.Find(path)->ActiveSelf(); }
  std::string Word() { return h.Find("Canvas/Stimul")->GetComponent<sr::Text>()->text; }
  sr::Animator* TextAnimator() { return h.Find("Canvas/Stimul")->GetComponent<sr::Animator>(); }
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
  // Halfway through, only the open interval is checked, so any easing that stays between -600 and
  // 0 passes.
  EXPECT_LT(Anchor("Canvas/MainMenu").y, 0.0f);
  EXPECT_GT(Anchor("Canvas/MainMenu").y, -600.0f);
  h.RunFor(0.45);
  EXPECT_FLOAT_EQ(Anchor("Canvas/MainMenu").y, 0.0f);

  hub->OnStartGame.Raise();  // away to y 4000 over 2 s
  // At 1.9 s the 2 s slide must still be short of 4000; 0.15 s more makes 2.05 s, by which it must
  // have landed exactly.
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

// The samples fall at 1.95, 2.35 and 2.85 s: still waiting at 1400, part of the way in, then at
// rest on 0.
TEST_F(ScreenEffectsTest, LosePanelWaitsTwoSecondsThenSlidesIn) {
  hub->CallOnLoseLevel();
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
  EXPECT_FALSE(Active("Confetti"));
  // The call itself leaves the confetti off, and one frame later it is on. Counted from that
  // frame, it is still up at 2.4 s and gone at 2.55 s.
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
  // The first press gives Perfect rather than Good; from there the cycle runs Insane, Good and
  // back to Perfect.
  PressW();
  EXPECT_EQ(Word(), "Perfect");
  EXPECT_EQ(TextAnimator()->CurrentStateName(), "PerfectAnim");

  PressW();
  EXPECT_EQ(Word(), "Insane");
  EXPECT_EQ(TextAnimator()->CurrentStateName(), "InsaneAnim");
  // The firework trails the Insane text: it is off at 0.45 s, on at 0.55 s, still on at 1.25 s and
  // off again by 1.35 s.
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
  PressW();
  EXPECT_EQ(Word(), "Perfect");
}

TEST_F(ScreenEffectsTest, RepeatedTypeRestartsAndInsanePlayingBlocksTheTextButNotTheFirework) {
  hub->OnGetStimulationText.Raise(StimulType::Good);
  h.RunFor(0.3);
  // The state's name is the same before and after a restart, so the entry count and the state time
  // are what reveal it. No frame runs between the raise and the checks, so the restart has to
  // happen within the raise.
  int entries = TextAnimator()->StateEntries();
  hub->OnGetStimulationText.Raise(StimulType::Good);
  EXPECT_EQ(TextAnimator()->StateEntries(), entries + 1);
  EXPECT_EQ(TextAnimator()->CurrentStateTime(), 0.0f);

  // The flag is set by hand to stand for an Insane animation in progress. The request then leaves
  // word and state at Good, yet the firework still arrives about half a second later.
  h.Find("Canvas/Stimul")->GetComponent<StimulationText>()->SetIsInsanePlaying(true);
  hub->OnGetStimulationText.Raise(StimulType::Insane);
  EXPECT_EQ(Word(), "Good");
  EXPECT_EQ(TextAnimator()->CurrentStateName(), "GoodAnim");
  h.RunFor(0.55);
  EXPECT_TRUE(Active("Firework"));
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
  // S raises the loss and A the win, so this order gives one loss and two wins. The second A
  // counts as well, and the level is still not marked completed afterwards.
  for (sr::Key key : {sr::Key::S, sr::Key::A, sr::Key::A}) {
    h.Key(key);
    h.Step();
  }
  EXPECT_EQ(losses, 1);
  EXPECT_EQ(wins, 2);
  EXPECT_FALSE(hub->IsLevelCompleted());
  EXPECT_TRUE(Active("Canvas/Win"));
}
