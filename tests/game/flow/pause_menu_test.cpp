#include "game/ui/pause_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "game/core/game_settings.h"
#include "game/core/game_starter.h"
#include "game/core/observer.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/scene_harness.h"

namespace {

constexpr const char* kMenu = "Canvas/PauseMenu";

// The first real level, with a preference store, from its title screen.
class PauseMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameStarter::ResetForNewRun();
    std::ofstream(h.dataDir() / "prefs.json") << storedPrefs_;
    prefs_ = std::make_unique<sr::PrefsStore>(h.dataDir() / "prefs.json", nullptr);
    h.engine().SetPrefs(prefs_.get());
    h.engine().LoadSceneNow(1);
    h.Step(3);
  }
  void TearDown() override { GameStarter::ResetForNewRun(); }

  void StartRace() {
    ASSERT_TRUE(h.Press("StartButton"));
    h.RunFor(2.0);
  }
  PauseMenu& Menu() { return *h.Find(kMenu)->GetComponent<PauseMenu>(); }
  bool Shown(const std::string& path) {
    sr::Entity* e = h.Find(std::string(kMenu) + "/" + path);
    return e && e->ActiveInHierarchy();
  }
  std::string TextOf(const std::string& path) {
    return h.Find(std::string(kMenu) + "/" + path)->GetComponent<sr::Text>()->text;
  }
  sr::Entity& Player() { return *h.Find("Player"); }
  int LinesWith(const std::string& text) {
    const auto& lines = h.log().Texts();
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }
  // A finger dragged 300 pixels to the left over a few frames, low on the screen, clear of the panels.
  void DragLeft() {
    h.Touch(0, sr::TouchPhase::Began, {700, 250});
    h.Step();
    h.Touch(0, sr::TouchPhase::Moved, {550, 250});
    h.Step();
    h.Touch(0, sr::TouchPhase::Ended, {400, 250});
    h.Step();
  }

  std::string storedPrefs_ = "{\"currentLevel\": 1}";
  sr::test::SceneHarness h{true};
  std::unique_ptr<sr::PrefsStore> prefs_;
};

TEST_F(PauseMenuTest, ATapAnywhereOnTheTitleStartsTheRace) {
  // Over the rider low on the screen: the title screen starts wherever it is tapped.
  h.Tap({540, 350});
  EXPECT_EQ(LinesWith("OnStartGame trigerred"), 1);
}

TEST_F(PauseMenuTest, TheGearOnTheTitleOpensTheSettingsAndStartsNothing) {
  ASSERT_TRUE(h.Press("SettingsButton"));
  EXPECT_TRUE(Shown("Settings"));
  EXPECT_EQ(LinesWith("OnStartGame trigerred"), 0);
  ASSERT_TRUE(h.Press("SettingsBackButton"));
  EXPECT_EQ(LinesWith("OnStartGame trigerred"), 0);
}

// The title screen's banner and buttons are wider than the settings panel: they go while it is open and come
// back with BACK.
TEST_F(PauseMenuTest, TheTitleBannerHidesUnderTheOpenSettings) {
  const char* underneath[] = {"TitleCard", "Title", "Subtitle", "StartButton", "HintPill", "Hint"};
  const auto shownOnTitle = [&](const char* name) {
    return h.Find(std::string("Canvas/MainMenu/") + name)->ActiveInHierarchy();
  };
  for (const char* name : underneath) EXPECT_TRUE(shownOnTitle(name)) << name;
  ASSERT_TRUE(h.Press("SettingsButton"));
  h.Step();
  for (const char* name : underneath) EXPECT_FALSE(shownOnTitle(name)) << name;
  ASSERT_TRUE(h.Press("SettingsBackButton"));
  h.Step();
  for (const char* name : underneath) EXPECT_TRUE(shownOnTitle(name)) << name;
  EXPECT_EQ(LinesWith("OnStartGame trigerred"), 0);
}

TEST_F(PauseMenuTest, ThePauseButtonStopsTheRaceADragChangesNoRailAndResumeCountsDown) {
  EXPECT_FALSE(Shown("PauseButton")) << "no pause on the title screen";
  StartRace();
  ASSERT_TRUE(Shown("PauseButton"));
  ASSERT_NEAR(Player().Position().x, 0.0f, 0.01f);

  ASSERT_TRUE(h.Press("PauseButton"));
  EXPECT_TRUE(h.engine().IsPaused());
  EXPECT_TRUE(Shown("PausePanel"));
  EXPECT_FALSE(Shown("PauseButton"));
  EXPECT_EQ(TextOf("PausePanel/Level"), "LEVEL 1");
  const float z = Player().Position().z;
  const double time = h.engine().Time().time;

  DragLeft();
  h.Key(sr::Key::Left);
  h.RunFor(1.0);
  ASSERT_TRUE(h.Press("ResumeButton"));
  EXPECT_FALSE(Shown("PausePanel"));
  EXPECT_EQ(TextOf("Countdown"), "3");
  // A finger that goes down during the count and lifts in the race is no swipe either.
  h.Touch(0, sr::TouchPhase::Began, {700, 250});
  h.RunFor(1.0);
  EXPECT_EQ(TextOf("Countdown"), "2");
  h.RunFor(1.0);
  EXPECT_EQ(TextOf("Countdown"), "1");
  EXPECT_TRUE(h.engine().IsPaused());
  EXPECT_EQ(h.engine().Time().time, time) << "time stays stopped during the count";
  EXPECT_EQ(Player().Position().z, z);
  h.RunFor(1.0);
  EXPECT_FALSE(h.engine().IsPaused());
  EXPECT_TRUE(Shown("PauseButton"));
  EXPECT_FALSE(Shown("Countdown"));
  h.Touch(0, sr::TouchPhase::Ended, {400, 250});
  h.RunFor(1.0);

  EXPECT_GT(Player().Position().z, z + 5.0f) << "the race goes on";
  EXPECT_NEAR(Player().Position().x, 0.0f, 0.01f) << "on the same rail";
  EXPECT_EQ(LinesWith("Swipe in Direction"), 0);
  for (const char* line : {"Game paused", "Resume in 3", "Resume in 2", "Resume in 1", "Game resumed"})
    EXPECT_EQ(LinesWith(line), 1) << line;

  // The detector is clean, not deaf: the next swipe moves the trolley.
  DragLeft();
  h.RunFor(0.5);
  EXPECT_NEAR(Player().Position().x, -4.0f, 0.01f);
}

TEST_F(PauseMenuTest, EscapeAndBackWalkThePanelsAndOnlyARaceCanPause) {
  h.Key(sr::Key::Escape);
  h.Step();
  EXPECT_FALSE(h.engine().IsPaused()) << "nothing to pause on the title screen";
  EXPECT_TRUE(Shown("SettingsButton"));
  StartRace();
  EXPECT_FALSE(Shown("SettingsButton"));

  struct Step {
    const char* action;  // a key or a button
    bool paused, panel, counting, settings;
  };
  const Step steps[] = {
      {"escape", true, true, false, false},
      {"escape", true, false, true, false},
      {"escape", true, true, false, false},
      {"PauseSettingsButton", true, false, false, true},
      {"escape", true, true, false, false},
      {"PauseSettingsButton", true, false, false, true},
      {"SettingsBackButton", true, true, false, false},
      {"ResumeButton", true, false, true, false},
  };
  for (const Step& s : steps) {
    if (std::string(s.action) == "escape") {
      h.Key(sr::Key::Escape);
      h.Step();
    } else {
      ASSERT_TRUE(h.Press(s.action)) << s.action;
    }
    EXPECT_EQ(h.engine().IsPaused(), s.paused) << s.action;
    EXPECT_EQ(Shown("PausePanel"), s.panel) << s.action;
    EXPECT_EQ(Menu().IsCountingDown(), s.counting) << s.action;
    EXPECT_EQ(Shown("Settings"), s.settings) << s.action;
  }
  h.RunFor(3.1);
  EXPECT_FALSE(h.engine().IsPaused());

  // Once the level is over there is nothing to pause.
  Observer::Instance()->CallOnLoseLevel();
  h.Step();
  EXPECT_FALSE(Shown("PauseButton"));
  h.Key(sr::Key::Escape);
  h.Step();
  EXPECT_FALSE(h.engine().IsPaused());
}

TEST_F(PauseMenuTest, RestartPlaysTheLevelAgainFromItsTitle) {
  StartRace();
  ASSERT_TRUE(h.Press("PauseButton"));
  ASSERT_TRUE(h.Press("PauseRestartButton"));
  h.Step();
  EXPECT_FALSE(h.engine().IsPaused());
  EXPECT_TRUE(h.Find("Canvas/MainMenu")->ActiveSelf());
  EXPECT_FALSE(Shown("PauseButton"));
  EXPECT_NEAR(Player().Position().z, 0.0f, 0.01f);
  StartRace();
  EXPECT_GT(Player().Position().z, 5.0f);
  EXPECT_TRUE(Shown("PauseButton"));
}

TEST_F(PauseMenuTest, WhereThePlatformCannotVibrateTheSettingsLeaveTheVibrationSwitchOut) {
  for (const bool canVibrate : {false, true}) {
    h.engine().Vibration().SetSupported(canVibrate);
    ASSERT_TRUE(h.Press("SettingsButton"));
    EXPECT_EQ(Shown("Settings/VibrationLabel"), canVibrate);
    EXPECT_EQ(Shown("Settings/VibrationToggle"), canVibrate);
    for (const char* other : {"SoundToggle", "MusicToggle", "AntiAliasingToggle", "SettingsBackButton"})
      EXPECT_TRUE(Shown(std::string("Settings/") + other)) << other << " with vibration " << canVibrate;
    // The share row closes up into the vibration row's place rather than leave a hole.
    for (const char* row : {"ShareLabel", "ShareToggle"})
      EXPECT_FLOAT_EQ(h.Find(std::string(kMenu) + "/Settings/" + row)
                          ->GetComponent<sr::RectTransform>()
                          ->anchoredPosition.y,
                      canVibrate ? -320.0f : -160.0f)
          << row << " with vibration " << canVibrate;
    EXPECT_EQ(h.Press("VibrationToggle"), canVibrate);
    ASSERT_TRUE(h.Press("SettingsBackButton"));
  }
  EXPECT_EQ(prefs_->GetInt("vibrationOn", -1), 0) << "pressed once, where it was shown";
}

class SettingsTest : public PauseMenuTest {
 protected:
  // A file as the game wrote it before there were settings.
  SettingsTest() { storedPrefs_ = "{\"currentLevel\": 2, \"Finished\": 1}"; }
};

TEST_F(SettingsTest, TogglesAreStoredAtOnceAndAnOldFileKeepsItsValues) {
  for (const char* key : {GameSettings::SoundOn, GameSettings::MusicOn, GameSettings::VibrationOn,
                          GameSettings::AntiAliasing, GameSettings::ShareStatistics})
    EXPECT_TRUE(GameSettings::IsOn(prefs_.get(), key)) << "a missing key is on: " << key;
  ASSERT_TRUE(h.Press("SettingsButton"));
  EXPECT_TRUE(Shown("Settings"));
  EXPECT_FALSE(Shown("SettingsButton"));
  for (const char* toggle : {"Sound", "Music", "Vibration", "AntiAliasing", "Share"})
    EXPECT_EQ(TextOf(std::string("Settings/") + toggle + "Toggle/State"), "ON") << toggle;

  ASSERT_TRUE(h.Press("SoundToggle"));
  ASSERT_TRUE(h.Press("AntiAliasingToggle"));
  ASSERT_TRUE(h.Press("MusicToggle"));
  ASSERT_TRUE(h.Press("MusicToggle"));
  ASSERT_TRUE(h.Press("ShareToggle"));
  EXPECT_EQ(TextOf("Settings/SoundToggle/State"), "OFF");
  EXPECT_EQ(TextOf("Settings/ShareToggle/State"), "OFF");
  EXPECT_EQ(TextOf("Settings/MusicToggle/State"), "ON");

  // Read back from the file, as the next run will.
  sr::PrefsStore reread(h.dataDir() / "prefs.json", nullptr);
  EXPECT_EQ(reread.GetInt("soundOn", -1), 0);
  EXPECT_EQ(reread.GetInt("antiAliasing", -1), 0);
  EXPECT_EQ(reread.GetInt("musicOn", -1), 1);
  EXPECT_EQ(reread.GetInt("shareStatistics", -1), 0);
  EXPECT_FALSE(reread.HasKey("vibrationOn"));
  EXPECT_EQ(reread.GetInt("currentLevel"), 2);
  EXPECT_EQ(reread.GetInt("Finished"), 1);

  // The panel keeps its touches: a drag across it is no swipe on the title screen.
  DragLeft();
  EXPECT_EQ(LinesWith("Swipe in Direction"), 0);
  ASSERT_TRUE(h.Press("SettingsBackButton"));
  EXPECT_FALSE(Shown("Settings"));
  EXPECT_TRUE(Shown("SettingsButton"));
  DragLeft();
  EXPECT_EQ(LinesWith("Swipe in Direction"), 1) << "with the panel closed the title screen swipes as before";
}

}  // namespace
