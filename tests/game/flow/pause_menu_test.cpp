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
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/scene_harness.h"

namespace {

constexpr const char* kMenu = "Canvas/PauseMenu";

// The first real level, with a preference store, from its title screen.
class PauseMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This is a static call, so what it resets is not tied to the fixture; running it before and
    // after a test keeps leftovers from passing either way.
    GameStarter::ResetForNewRun();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // store on the next line reads it.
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
  float CountSize() { return h.Find(std::string(kMenu) + "/Countdown")->GetComponent<sr::Text>()->fontSize; }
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

  // A derived fixture can replace this in its constructor, which runs before SetUp writes the
  // file.
  std::string storedPrefs_ = "{\"currentLevel\": 1}";
  sr::test::SceneHarness h{true};
  std::unique_ptr<sr::PrefsStore> prefs_;
};

TEST_F(PauseMenuTest, ATapAnywhereOnTheTitleStartsTheRace) {
  // Low on the screen, beside the title's buttons: the title screen starts wherever else it is tapped.
  h.Tap({950, 350});
  EXPECT_EQ(LinesWith("OnStartGame trigerred"), 1);
}

TEST_F(PauseMenuTest, TheGearOnTheTitleOpensTheSettingsAndStartsNothing) {
  ASSERT_TRUE(h.Press("SettingsButton"));
  EXPECT_TRUE(Shown("Settings"));
  // The gear lies on a screen that starts the race wherever it is tapped, so its press must not
  // count as such a tap; the check is repeated after Back for the same reason.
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
  // Position and time are taken at the pause and compared exactly later, without a tolerance,
  // since a stopped race must add nothing to either.
  const float z = Player().Position().z;
  const double time = h.engine().Time().time;

  // Both ways of steering are tried while paused; neither may act now or be held back and acted on
  // after the resume.
  DragLeft();
  h.Key(sr::Key::Left);
  h.RunFor(1.0);
  ASSERT_TRUE(h.Press("ResumeButton"));
  EXPECT_FALSE(Shown("PausePanel"));
  EXPECT_EQ(TextOf("Countdown"), "3");
  // A finger that goes down during the count and lifts in the race is no swipe either.
  h.Touch(0, sr::TouchPhase::Began, {700, 250});
  // The press shows 3, one second later it is 2, after two it is 1, and the race runs again after
  // the third.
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
  // The lift is 300 pixels left of where the finger went down, the same distance that DragLeft
  // turns into a swipe at the end of this test.
  h.Touch(0, sr::TouchPhase::Ended, {400, 250});
  h.RunFor(1.0);

  EXPECT_GT(Player().Position().z, z + 5.0f) << "the race goes on";
  EXPECT_NEAR(Player().Position().x, 0.0f, 0.01f) << "on the same rail";
  EXPECT_EQ(LinesWith("Swipe in Direction"), 0);
  for (const char* line : {"Game paused", "Resume in 3", "Resume in 2", "Resume in 1", "Game resumed"})
    EXPECT_EQ(LinesWith(line), 1) << line;

  // The detector is clean, not deaf: the next swipe moves the trolley.
  DragLeft();
  // Half a second is enough for the trolley to settle on the next rail, at x = -4.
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
  EXPECT_EQ(LinesWith("Resume in 3"), 2) << "each count says its numbers, the one cut short too";

  // Once the level is over there is nothing to pause.
  Observer::Instance()->CallOnLoseLevel();
  h.Step();
  EXPECT_FALSE(Shown("PauseButton"));
  h.Key(sr::Key::Escape);
  h.Step();
  EXPECT_FALSE(h.engine().IsPaused());
}

// The menu's actions, called as a host or a key would, do something only where they belong.
TEST_F(PauseMenuTest, EachActionWorksOnlyWhereItBelongs) {
  // The title screen: nothing to pause, resume or restart; the settings open.
  Menu().Pause();
  Menu().Resume();
  Menu().Restart();
  EXPECT_FALSE(h.engine().IsPaused());
  EXPECT_EQ(LinesWith("Game restarted"), 0);
  Menu().OpenSettings();
  EXPECT_TRUE(Shown("Settings"));
  ASSERT_TRUE(h.Press("SettingsBackButton"));

  // A race going on: no resume, restart or settings over it.
  StartRace();
  Menu().Resume();
  Menu().Restart();
  Menu().OpenSettings();
  EXPECT_FALSE(h.engine().IsPaused());
  EXPECT_FALSE(Shown("Settings"));
  EXPECT_EQ(LinesWith("Game restarted"), 0);

  // Paused: pausing again changes nothing; the count, once going, is not started over by another resume
  // and takes no settings.
  Menu().Pause();
  Menu().Pause();
  EXPECT_EQ(LinesWith("Game paused"), 1);
  Menu().Resume();
  h.Step(8, 0.125f);
  Menu().Resume();
  Menu().OpenSettings();
  EXPECT_EQ(TextOf("Countdown"), "2");
  EXPECT_FALSE(Shown("Settings"));
  h.Step(16, 0.125f);
  EXPECT_FALSE(h.engine().IsPaused());

  // Over: nothing pauses or opens.
  Observer::Instance()->CallOnWinLevel();
  Menu().Pause();
  Menu().OpenSettings();
  EXPECT_FALSE(h.engine().IsPaused());
  EXPECT_FALSE(Shown("Settings"));
}

// A level loaded under a paused race (a developer key, a restart from elsewhere) takes the pause with it.
TEST_F(PauseMenuTest, ALoadWhilePausedLeavesTheNextLevelRunning) {
  StartRace();
  Menu().Pause();
  ASSERT_TRUE(h.engine().IsPaused());
  h.engine().LoadSceneNow(1);
  EXPECT_FALSE(h.engine().IsPaused());
}

// Each number of the count shows for the step it is given: at half a second the count is 1.5 s.
TEST_F(PauseMenuTest, TheCountTakesThreeStepsOfTheirGivenLength) {
  Menu().countdownStepSeconds = 0.5f;
  StartRace();
  Menu().Pause();
  Menu().Resume();
  h.Step(3, 0.125f);
  EXPECT_EQ(TextOf("Countdown"), "3");
  h.Step(1, 0.125f);
  EXPECT_EQ(TextOf("Countdown"), "2");
  EXPECT_NEAR(CountSize(), 609.0f, 0.01f) << "sprung in as it comes, 45 % over the prefab's 420";
  h.Step(2, 0.125f);
  EXPECT_NEAR(CountSize(), 420.0f, 0.01f) << "settled within 0.3 of its half second";
  h.Step(2, 0.125f);
  EXPECT_EQ(TextOf("Countdown"), "1");
  h.Step(3, 0.125f);
  EXPECT_TRUE(h.engine().IsPaused()) << "an eighth short of 1.5 s";
  h.Step(1, 0.125f);
  EXPECT_FALSE(h.engine().IsPaused());
}

// With no count to wait for, resume goes straight back to the race.
TEST_F(PauseMenuTest, ACountOfNoTimeResumesAtOnce) {
  Menu().countdownStepSeconds = 0.0f;
  StartRace();
  Menu().Pause();
  Menu().Resume();
  EXPECT_FALSE(h.engine().IsPaused());
  EXPECT_FALSE(Shown("Countdown"));
  EXPECT_EQ(LinesWith("Game resumed"), 1);
  EXPECT_EQ(LinesWith("Resume in"), 0);
}

TEST_F(PauseMenuTest, RestartPlaysTheLevelAgainFromItsTitle) {
  StartRace();
  ASSERT_TRUE(h.Press("PauseButton"));
  ASSERT_TRUE(h.Press("PauseRestartButton"));
  EXPECT_EQ(LinesWith("Game restarted"), 1);
  h.Step();
  EXPECT_FALSE(h.engine().IsPaused());
  EXPECT_TRUE(h.Find("Canvas/MainMenu")->ActiveSelf());
  EXPECT_FALSE(Shown("PauseButton"));
  EXPECT_NEAR(Player().Position().z, 0.0f, 0.01f);
  StartRace();
  EXPECT_GT(Player().Position().z, 5.0f);
  EXPECT_TRUE(Shown("PauseButton"));

  // The pause is over the moment restart is chosen, not only once the level has been loaded again.
  ASSERT_TRUE(h.Press("PauseButton"));
  Menu().Restart();
  EXPECT_FALSE(h.engine().IsPaused());
  EXPECT_FALSE(Menu().IsPaused());
  EXPECT_FALSE(Shown("PausePanel"));
}

class PauseOnLevelThreeTest : public PauseMenuTest {
 protected:
  PauseOnLevelThreeTest() { storedPrefs_ = "{\"currentLevel\": 3}"; }
};

// The count shows 3, 2 and 1 for a second each, each number springing in 45 % larger (the prefab's 420 is
// 609 then) and settling within the first 0.3 s; the race goes on the moment the third second is over.
TEST_F(PauseOnLevelThreeTest, ThePanelNamesTheLevelAndEachNumberOfTheCountShowsForItsSecond) {
  StartRace();
  ASSERT_TRUE(h.Press("PauseButton"));
  EXPECT_EQ(TextOf("PausePanel/Level"), "LEVEL 3");

  Menu().Resume();  // between frames, so that each frame below takes exactly its own time off the count
  const struct {
    int frames;  // of 1/8 s
    const char* shown;
    float size;  // 0: between the popped and the settled size
    bool paused;
  } steps[] = {
      {0, "3", 609.0f, true}, {1, "3", 0.0f, true},   {2, "3", 420.0f, true}, {5, "2", 609.0f, true},
      {3, "2", 420.0f, true}, {5, "1", 609.0f, true}, {7, "1", 420.0f, true}, {1, nullptr, 0.0f, false},
  };
  double counted = 0.0;
  for (const auto& s : steps) {
    h.Step(s.frames, 0.125f);
    counted += s.frames * 0.125;
    SCOPED_TRACE(std::to_string(counted) + " s into the count");
    EXPECT_EQ(h.engine().IsPaused(), s.paused);
    if (!s.paused) break;
    EXPECT_EQ(TextOf("Countdown"), s.shown);
    if (s.size > 0.0f) {
      EXPECT_NEAR(CountSize(), s.size, 0.01f);
    } else {
      // Springing back, it sheds the most at first: 0.125 s into its 0.3 s, over half the pop is gone.
      EXPECT_GT(CountSize(), 420.5f);
      EXPECT_LT(CountSize(), 514.5f);
    }
  }
  EXPECT_FALSE(Shown("Countdown"));
  for (const char* line : {"Resume in 3", "Resume in 2", "Resume in 1", "Game resumed"})
    EXPECT_EQ(LinesWith(line), 1) << line;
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

// Level 2 and Finished are stored here although the scene loaded is still 1, which gives the
// toggles older values that they must not overwrite.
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

class StoredSettingsTest : public PauseMenuTest {
 protected:
  // Switched by an earlier run; any number but 0 is on.
  StoredSettingsTest() {
    storedPrefs_ = R"({"currentLevel": 1, "soundOn": 0, "musicOn": 1, "vibrationOn": 0, "antiAliasing": 2})";
  }
  glm::vec4 SwitchColour(const std::string& toggle) {
    return h.Find(std::string(kMenu) + "/Settings/" + toggle)->GetComponent<sr::Image>()->color;
  }
};

TEST_F(StoredSettingsTest, ThePanelShowsWhatIsStoredAndAToggleTurnsItOver) {
  const glm::vec4 on(0.18f, 0.78f, 0.32f, 1.0f), off(0.42f, 0.45f, 0.55f, 1.0f);
  ASSERT_TRUE(h.Press("SettingsButton"));
  const struct {
    const char* toggle;
    const char* shown;
  } stored[] = {{"SoundToggle", "OFF"},
                {"MusicToggle", "ON"},
                {"VibrationToggle", "OFF"},
                {"AntiAliasingToggle", "ON"}};
  for (const auto& t : stored) {
    EXPECT_EQ(TextOf(std::string("Settings/") + t.toggle + "/State"), t.shown) << t.toggle;
    EXPECT_EQ(SwitchColour(t.toggle), std::string(t.shown) == "ON" ? on : off) << t.toggle;
  }

  ASSERT_TRUE(h.Press("SoundToggle"));
  ASSERT_TRUE(h.Press("AntiAliasingToggle"));
  EXPECT_EQ(TextOf("Settings/SoundToggle/State"), "ON");
  EXPECT_EQ(SwitchColour("SoundToggle"), on);
  EXPECT_EQ(TextOf("Settings/AntiAliasingToggle/State"), "OFF");
  EXPECT_EQ(SwitchColour("AntiAliasingToggle"), off);
  EXPECT_EQ(LinesWith("Setting soundOn on"), 1);
  EXPECT_EQ(LinesWith("Setting antiAliasing off"), 1);
  sr::PrefsStore reread(h.dataDir() / "prefs.json", nullptr);
  EXPECT_EQ(reread.GetInt("soundOn", -1), 1);
  EXPECT_EQ(reread.GetInt("antiAliasing", -1), 0);
  EXPECT_EQ(reread.GetInt("vibrationOn", -1), 0);

  // Changed behind the closed panel (a developer command, another run): it shows the change when it opens.
  ASSERT_TRUE(h.Press("SettingsBackButton"));
  prefs_->SetInt("vibrationOn", 1);
  ASSERT_TRUE(h.Press("SettingsButton"));
  EXPECT_EQ(TextOf("Settings/VibrationToggle/State"), "ON");
  EXPECT_EQ(SwitchColour("VibrationToggle"), on);
}

TEST(GameSettings, AKeyIsOnUnlessItHoldsZeroAndNoStoreKeepsEverythingOn) {
  sr::test::SceneHarness h;
  sr::PrefsStore prefs(h.dataDir() / "prefs.json", nullptr);
  const struct {
    int stored;
    bool on;
  } cases[] = {{0, false}, {1, true}, {2, true}, {-1, true}};
  for (const auto& c : cases) {
    prefs.SetInt("soundOn", c.stored);
    EXPECT_EQ(GameSettings::IsOn(&prefs, "soundOn"), c.on) << c.stored;
  }
  GameSettings::Set(&prefs, "musicOn", false);
  EXPECT_EQ(prefs.GetInt("musicOn", -1), 0);
  GameSettings::Set(&prefs, "musicOn", true);
  EXPECT_EQ(prefs.GetInt("musicOn", -1), 1);
  EXPECT_TRUE(GameSettings::IsOn(nullptr, "musicOn"));
  GameSettings::Set(nullptr, "musicOn", false);  // nowhere to keep it: nothing happens
}

}  // namespace
