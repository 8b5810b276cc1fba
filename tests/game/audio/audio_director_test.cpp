#include "game/audio/audio_director.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/core/game_settings.h"
#include "game/core/observer.h"
#include "game/racer/stickman_events.h"
#include "game/rails/railways_manager.h"
#include "game/rivals/enemy_animation_events.h"
#include "platform/prefs/prefs_store.h"
#include "platform/splines/rail_spline.h"
#include "platform/ui/button.h"
#include "support/scene_harness.h"

// The director in the first level, as the session sets it up: kept across loads, listening to the level.
namespace {

// Largest absolute 16-bit sample of each channel, from 0 for silence to 32768.
struct Peaks {
  int left = 0, right = 0;
};

// Does something in the next frame's Update, as the race's own components do, before the director's
// LateUpdate of that frame.
class InFrame : public sr::Component {
 public:
  std::function<void()> act;
  void Update() override {
    if (auto now = std::exchange(act, nullptr)) now();
  }
};

class AudioDirectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs_ = std::make_unique<sr::PrefsStore>(h_.dataDir() / "prefs.json", [](const std::string&) {});
    sr::Engine& engine = h_.engine();
    engine.SetPrefs(prefs_.get());
    // Put in the persistent scene so that loading a level does not destroy it. It exists before
    // the first level does, so it has to find that level's racers after the load.
    engine.CreateEntity("Audio", nullptr, &engine.PersistentScene()).AddComponent<AudioDirector>();
    engine.LoadSceneNow(1);
    h_.Step();
  }

  // With false this is the first rival found, whichever that is; null if the level has no such
  // racer.
  StickmanEvents* Racer(bool player) {
    for (StickmanEvents* events : h_.engine().FindAll<StickmanEvents>())
      if (events->IsPlayer() == player) return events;
    return nullptr;
  }

  // The loudest sample on each side over the next `seconds` of the mix.
  Peaks Listen(double seconds) {
    std::vector<std::int16_t> out(static_cast<size_t>(seconds * sr::Mixer::kSampleRate) * 2);
    h_.engine().System<sr::Mixer>().Render(out.data(), out.size() / 2);
    Peaks p;
    for (size_t i = 0; i < out.size(); i += 2) {
      p.left = std::max(p.left, std::abs(static_cast<int>(out[i])));
      p.right = std::max(p.right, std::abs(static_cast<int>(out[i + 1])));
    }
    return p;
  }

  sr::test::SceneHarness h_{true};
  std::unique_ptr<sr::PrefsStore> prefs_;
};

TEST_F(AudioDirectorTest, SettingsTakeEffectInTheFrameThatChangesThem) {
  sr::Mixer& mixer = h_.engine().System<sr::Mixer>();
  EXPECT_EQ(mixer.BusGain(sr::AudioBus::Effects), 1.0f) << "no key stored means on";
  EXPECT_EQ(mixer.BusGain(sr::AudioBus::Music), 1.0f);

  prefs_->SetInt(GameSettings::SoundOn, 0);
  h_.Step();
  EXPECT_EQ(mixer.BusGain(sr::AudioBus::Effects), 0.0f);
  EXPECT_EQ(mixer.BusGain(sr::AudioBus::Music), 1.0f);
  prefs_->SetInt(GameSettings::MusicOn, 0);
  prefs_->SetInt(GameSettings::SoundOn, 1);
  h_.Step();
  EXPECT_EQ(mixer.BusGain(sr::AudioBus::Music), 0.0f);
  EXPECT_EQ(mixer.BusGain(sr::AudioBus::Effects), 1.0f);

  // From the settings panel of a paused race as well.
  h_.engine().SetPaused(true);
  prefs_->SetInt(GameSettings::MusicOn, 1);
  h_.Step();
  EXPECT_EQ(mixer.BusGain(sr::AudioBus::Music), 1.0f);
  h_.engine().SetPaused(false);

  // A wall shakes the phone only while vibration is on.
  StickmanEvents* player = Racer(true);
  ASSERT_NE(player, nullptr);
  prefs_->SetInt(GameSettings::VibrationOn, 0);
  h_.Step();
  player->OnChangeSpeed.Raise(2.0f);
  EXPECT_FALSE(h_.log().Contains("Vibrate 40 ms"));
  prefs_->SetInt(GameSettings::VibrationOn, 1);
  h_.Step();
  player->OnChangeSpeed.Raise(2.0f);
  const int line = h_.log().IndexOf("Vibrate 40 ms");
  ASSERT_GE(line, 0);
  EXPECT_EQ(h_.log().records[static_cast<size_t>(line)].level, sr::LogLevel::Debug);
}

// Switched off while something plays, the effects glide out over 10 ms rather than click off.
TEST_F(AudioDirectorTest, ASoundSwitchedOffGlidesOut) {
  prefs_->SetInt(GameSettings::MusicOn, 0);
  h_.Step(20);
  Listen(1.0);
  Racer(true)->OnChangeSpeed.Raise(2.0f);  // a wall burst, 0.7 s long
  Listen(0.05);
  prefs_->SetInt(GameSettings::SoundOn, 0);
  h_.Step();
  EXPECT_GT(Listen(0.002).left, 0) << "still heard in its first 2 ms";
  Listen(0.01);
  EXPECT_EQ(Listen(0.1).left, 0) << "silent after the glide";
}

TEST_F(AudioDirectorTest, ARivalFarAheadIsQuieterAndHeardFromItsSide) {
  prefs_->SetInt(GameSettings::MusicOn, 0);
  h_.Step();
  Listen(0.05);  // the music bus glides out

  StickmanEvents* player = Racer(true);
  StickmanEvents* rival = Racer(false);
  ASSERT_TRUE(player && rival);
  player->OnChangeSpeed.Raise(2.0f);
  const Peaks near = Listen(0.7);
  EXPECT_GT(near.left, 3000);
  EXPECT_EQ(near.left, near.right) << "the player's own sounds are in the middle";

  rival->GetEntity().SetPosition(player->GetEntity().Position() + glm::vec3(4.0f, 0.0f, 40.0f));
  rival->OnChangeSpeed.Raise(2.0f);
  const Peaks far = Listen(0.7);
  EXPECT_GT(far.right, far.left * 1.5) << "a rival on the right rail is heard on the right";
  EXPECT_LT(std::max(far.left, far.right), near.left * 0.6) << "40 units ahead is quieter";
  EXPECT_GT(far.right, 0);

  // Rammed by the player, its change of speed is the ram's: one sound, not a wall's as well.
  Listen(1.0);
  h_.Step();
  sr::Mixer& mixer = h_.engine().System<sr::Mixer>();
  const int voices = mixer.ActiveVoices();
  rival->GetEntity().GetComponent<EnemyAnimationEvents>()->OnKickFromBehind.Raise();
  rival->OnChangeSpeed.Raise(2.0f);
  EXPECT_EQ(mixer.ActiveVoices(), voices + 1);
  EXPECT_EQ(h_.log().Count("Vibrate 30 ms"), 1);
}

// A wall burst (its loudest sample 0.7 of full scale, heard at the master's 0.92) from a rival: full
// within 6 units along the track, ahead or behind, then 1/50 quieter a unit down to 0.15 of it; panned 0.1
// a unit to its side, at most 0.8. The player's own sounds are in the middle at full level.
TEST_F(AudioDirectorTest, ARivalIsHeardByItsDistanceAlongTheTrackAndFromItsSide) {
  prefs_->SetInt(GameSettings::MusicOn, 0);
  h_.Step();
  Listen(0.05);  // the music bus glides out
  StickmanEvents* player = Racer(true);
  StickmanEvents* rival = Racer(false);
  ASSERT_TRUE(player && rival);
  const glm::vec3 listener = player->GetEntity().Position();

  const struct {
    const char* name;
    bool fromPlayer;
    glm::vec3 offset;
    int left, right;
  } cases[] = {
      {"the player", true, {}, 21102, 21102},  // 0.7 x 0.92 of 32767
      {"6 ahead", false, {0, 0, 6}, 21102, 21102},
      {"16 ahead", false, {0, 0, 16}, 16882, 16882},  // x 0.8
      {"16 behind", false, {0, 0, -16}, 16882, 16882},
      {"40 ahead on the right", false, {4, 0, 40}, 4335, 8509},  // x 0.32, panned 0.4
      {"40 behind on the left", false, {-4, 0, -40}, 8509, 4335},
      {"far ahead", false, {0, 0, 200}, 3165, 3165},          // x 0.15
      {"far to the right", false, {10, 0, 16}, 3735, 23580},  // x 0.8, panned 0.8
      {"7 to the left", false, {-7, 0, 16}, 23214, 5573},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Listen(1.0);  // the sound before has rung out
    StickmanEvents* source = c.fromPlayer ? player : rival;
    if (!c.fromPlayer) rival->GetEntity().SetPosition(listener + c.offset);
    source->OnChangeSpeed.Raise(2.0f);
    const Peaks heard = Listen(0.7);
    EXPECT_NEAR(heard.left, c.left, 3);
    EXPECT_NEAR(heard.right, c.right, 3);
  }
}

// In a scene of its own the hub's moments are heard alone: the jingles wait, for the end panel to come up
// and for the fall to be over.
TEST_F(AudioDirectorTest, TheWinJingleWaitsAThirdOfASecondAndTheLoseJingleTheFall) {
  prefs_->SetInt(GameSettings::MusicOn, 0);
  h_.LoadScene(R"({"entities": [{"name": "Hub", "components": [{"type": "Observer"}]}]})");
  h_.Step();
  Listen(0.05);
  const struct {
    const char* moment;
    double wait;
  } cases[] = {{"win", 0.35}, {"lose", 1.1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moment);
    Listen(2.0);
    if (std::string(c.moment) == "win")
      Observer::Instance()->OnWinLevel.Raise();
    else
      Observer::Instance()->OnLoseLevel.Raise();
    EXPECT_EQ(Listen(c.wait - 0.005).left, 0) << "silent until its moment";
    EXPECT_GT(Listen(0.1).left, 3000) << "and heard from then";
  }
  // A point is heard at once: its coin (0.5 of full scale) at a gain of 0.8, under the master's 0.92.
  Listen(2.0);
  Observer::Instance()->OnAddingScore.Raise(10);
  EXPECT_NEAR(Listen(0.4).left, 12058, 3);
}

// A switch whooshes toward the new rail and clacks when it lands, 0.15 s later; a sideways swipe that
// switches nothing buzzes; a swipe up or down is no switch and says nothing.
TEST_F(AudioDirectorTest, ASwitchWhooshesAndClacksAndARefusedOneBuzzes) {
  prefs_->SetInt(GameSettings::MusicOn, 0);
  ASSERT_TRUE(h_.Press("StartButton"));
  h_.RunFor(2.0);
  sr::Mixer& mixer = h_.engine().System<sr::Mixer>();
  Listen(2.0);
  const struct {
    const char* name;
    glm::vec2 to;  // from the middle of the screen
    int sounds;
    int louder;  // -1 on the left, 1 on the right, 0 alike
  } cases[] = {
      {"to the left rail", {240, 500}, 2, -1},
      {"against the left edge", {240, 500}, 1, 0},
      {"up", {540, 900}, 0, 0},
      {"back to the middle", {840, 500}, 2, 0},
      {"to the right rail", {840, 500}, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int voices = mixer.ActiveVoices();
    h_.Swipe({540, 500}, c.to);
    EXPECT_EQ(mixer.ActiveVoices() - voices, c.sounds);
    const Peaks whoosh = Listen(0.14);
    const double side = c.louder < 0 ? whoosh.left : whoosh.right,
                 other = c.louder < 0 ? whoosh.right : whoosh.left;
    if (c.louder == 0) {
      EXPECT_NEAR(whoosh.left, whoosh.right, 1);
    } else {
      EXPECT_GT(side, other * 1.3);
    }
    if (c.sounds == 2) {
      // The clack's click lands on its moment, louder than the whoosh dying away before it.
      const Peaks before = Listen(0.005), landing = Listen(0.01);
      EXPECT_GT(landing.left, before.left * 1.5) << before.left << " then " << landing.left;
    }
    h_.RunFor(1.0);
    Listen(2.0);
  }
}

TEST_F(AudioDirectorTest, EachMomentOfARacerSoundsOnceAndOnlyForWhomItIsFor) {
  StickmanEvents& player = *Racer(true);
  StickmanEvents& rival = *Racer(false);
  auto& animation = *rival.GetEntity().GetComponent<EnemyAnimationEvents>();
  auto* inFrame = h_.engine().CreateEntity("InFrame").AddComponent<InFrame>();
  h_.Step(20);  // the title's loop is written and playing: no voice comes or goes but the moment's
  const struct {
    const char* name;
    std::function<void()> act;
    int sounds;
    const char* pulse;  // or null
  } cases[] = {
      {"a booster's multiplier", [&] { player.OnMultiplySpeed.Raise(1.5f); }, 1, nullptr},
      {"a nitro's multiplier",
       [&] {
         player.OnMultiplySpeed.Raise(1.5f);
         player.OnNitroAnimation.Raise();
       },
       1, nullptr},
      {"a slowdown", [&] { player.OnMultiplySpeed.Raise(0.5f); }, 0, nullptr},
      {"no change", [&] { player.OnMultiplySpeed.Raise(1.0f); }, 0, nullptr},
      {"a rival's finish", [&] { rival.OnFinish.Raise(); }, 0, nullptr},
      {"a rival knocked down twice",
       [&] {
         animation.FallDown.Raise();
         animation.FallDown.Raise();
       },
       1, nullptr},
      {"a kick from the left", [&] { animation.OnKickLeft.Raise(); }, 1, "Vibrate 30 ms"},
      {"a kick from the right", [&] { animation.OnKickRight.Raise(); }, 1, "Vibrate 30 ms"},
  };
  sr::Mixer& mixer = h_.engine().System<sr::Mixer>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Listen(2.0);
    h_.log().Clear();
    const int voices = mixer.ActiveVoices();
    inFrame->act = c.act;
    h_.Step();
    EXPECT_EQ(mixer.ActiveVoices() - voices, c.sounds);
    const auto& lines = h_.log().Texts();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("Vibrate", 0) == 0; }),
              c.pulse ? 1 : 0);
    if (c.pulse) {
      EXPECT_EQ(h_.log().Count(c.pulse), 1);
    }
  }
  // The player's fall: its own sound and the longest pulse.
  h_.log().Clear();
  player.OnRailwayEnd.Raise();
  EXPECT_EQ(h_.log().Count("Vibrate 80 ms"), 1);
}

// Made over a store whose switches are off, the director is silent from the very first sample: no glide
// down from full level.
TEST(AudioDirectorFromStoredSettings, IsSilentFromTheFirstSample) {
  sr::test::SceneHarness h(true);
  std::ofstream(h.dataDir() / "prefs.json") << R"({"soundOn": 0, "musicOn": 0})";
  sr::PrefsStore prefs(h.dataDir() / "prefs.json", nullptr);
  h.engine().SetPrefs(&prefs);
  h.engine().CreateEntity("Audio", nullptr, &h.engine().PersistentScene()).AddComponent<AudioDirector>();
  sr::Mixer& mixer = h.engine().System<sr::Mixer>();
  EXPECT_EQ(mixer.BusGain(sr::AudioBus::Effects), 0.0f);
  EXPECT_EQ(mixer.BusGain(sr::AudioBus::Music), 0.0f);
  h.engine().LoadSceneNow(1);
  Observer::Instance()->OnAddingScore.Raise(10);
  std::vector<std::int16_t> out(2 * 480);
  mixer.Render(out.data(), 480);
  EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0);
  // Gone with its entity, it leaves nothing playing, and the next level is no business of it.
  h.engine().Destroy(&h.engine().FindFirst<AudioDirector>()->GetEntity());
  h.Step();
  EXPECT_EQ(mixer.ActiveVoices(), 0);
  h.engine().LoadSceneNow(1);
  h.Step(20);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
}

// The loop playing is told by its samples: at its level of 0.8 under the master's 0.92, from where it is.
// The loops are eight bars of four beats, stereo: the title's at 112 beats a minute, the race's at 148.
TEST_F(AudioDirectorTest, TheTitleAndTheRaceHaveTheirOwnLoopAndAChangeCrossfades) {
  prefs_->SetInt(GameSettings::SoundOn, 0);
  h_.Step(20);  // the loops are written a bar a frame
  sr::Mixer& mixer = h_.engine().System<sr::Mixer>();
  const sr::AudioClip *title = nullptr, *race = nullptr;
  for (int id = 0; id < mixer.ClipCount(); ++id) {
    const sr::AudioClip* clip = mixer.Clip(id);
    if (clip->channels == 2 && clip->Frames() == 822858) title = clip;
    if (clip->channels == 2 && clip->Frames() == 622703) race = clip;
  }
  ASSERT_TRUE(title && race);
  // Whether the next 200 frames are `loop` from `at`, alone and at full level.
  auto plays = [&](const sr::AudioClip& loop, size_t at) {
    std::vector<std::int16_t> out(2 * 200);
    mixer.Render(out.data(), 200);
    for (size_t i = 0; i < out.size(); ++i)
      if (std::abs(out[i] - loop.samples[2 * at + i] * 0.8f * 0.92f * 32767.0f) > 1.5f) return false;
    return true;
  };
  auto skip = [&](size_t frames) {
    std::vector<std::int16_t> out(2 * frames);
    mixer.Render(out.data(), frames);
  };

  EXPECT_TRUE(plays(*title, 0)) << "the title screen's loop, at once";
  ASSERT_TRUE(h_.Press("StartButton"));
  skip(12000);
  EXPECT_FALSE(plays(*race, 12000)) << "still crossfading";
  skip(36000 - 12200);  // past the crossfade of 0.5 s, and the start sound's 0.75 s with the duck it makes
  EXPECT_TRUE(plays(*race, 36000)) << "the race's, faded in";
  EXPECT_EQ(mixer.ActiveVoices(), 1) << "the title's faded out";
  Observer::Instance()->OnLoadMainMenu.Raise();
  skip(12000);
  // Half way through the crossfade each loop is at half its level; the race's loop has run 48200 frames.
  std::vector<std::int16_t> halfway(2 * 200);
  mixer.Render(halfway.data(), 200);
  for (size_t i = 0; i < halfway.size(); ++i)
    ASSERT_NEAR(halfway[i],
                (race->samples[2 * 48200 + i] + title->samples[2 * 12000 + i]) * 0.4f * 0.92f * 32767.0f,
                120.0f)
        << "sample " << i;
  skip(11800);
  EXPECT_TRUE(plays(*title, 24000)) << "the title's again, from its start";
  // Asked for again while it plays, a loop goes on where it is.
  Observer::Instance()->OnLoadMainMenu.Raise();
  h_.Step();
  EXPECT_TRUE(plays(*title, 24200));
}

TEST_F(AudioDirectorTest, KeptAcrossLoadsItListensToEachNewLevel) {
  h_.engine().LoadSceneNow(1);
  h_.Step();
  h_.log().Clear();
  Racer(true)->OnFinish.Raise();
  EXPECT_EQ(h_.log().Count("Vibrate 60 ms"), 1) << "once, from the new level's player only";
  EXPECT_EQ(h_.engine().FindAll<AudioDirector>().size(), 1u);

  // A button made after the load taps like the level's own.
  sr::Mixer& mixer = h_.engine().System<sr::Mixer>();
  auto* button = h_.engine().CreateEntity("Later").AddComponent<sr::Button>();
  const int voices = mixer.ActiveVoices();
  button->Click();
  EXPECT_EQ(mixer.ActiveVoices(), voices + 1);
}

// The trolley that has won coasts on and may reach its rail's end: that fall is no loss and is neither heard
// nor felt. The same fall without the win is the loss, with its sound and pulse. Level 1's left rail runs
// past the finish; its middle rail ends before it.
TEST_F(AudioDirectorTest, AFallAfterTheWinIsSilentAndNoLoss) {
  for (const bool won : {true, false}) {
    SCOPED_TRACE(won ? "won first" : "no win");
    h_.engine().LoadSceneNow(1);
    h_.Step();
    Observer* hub = Observer::Instance();
    hub->OnStartGame.Raise();
    StickmanEvents* player = Racer(true);
    ASSERT_NE(player, nullptr);
    // Onto the rail and 10 units before the finish, or before the middle rail's end, at a good speed.
    const std::vector<sr::Ref<sr::RailSpline>>& rails = RailwaysManager::Instance()->AllRailways();
    sr::RailSpline& rail = *rails[won ? 0 : 1].Get();
    const float finish = h_.Find("Track/Finish")->Position().z;
    const float z = (won ? finish : rail.EvaluatePosition(1.0).z) - 10.0f;
    // The player's follower leaves x to the rail switcher, which slides it there.
    sr::Entity& trolley = player->GetEntity();
    trolley.SetPosition({rail.EvaluatePosition(0.0).x, trolley.Position().y, trolley.Position().z});
    auto* follower = trolley.GetComponent<sr::SplineFollower>();
    follower->SetSpline(&rail);
    follower->SetPercent(rail.Project({rail.EvaluatePosition(0.0).x, 0.0f, z}));
    player->OnChangeSpeed.Raise(24.0f);
    h_.log().Clear();

    const int fallClip = h_.engine().FindFirst<AudioDirector>()->ClipOf(Sound::PlayerFall);
    ASSERT_GE(fallClip, 0);
    int fallVoices = -1;
    for (int frame = 0; frame < 60 * 15 && fallVoices < 0; ++frame) {
      h_.Step(1, 1.0f / 60.0f);
      if (h_.log().Contains("<color=red>OnRailwayEnd Triggered!</color>"))
        fallVoices = h_.engine().System<sr::Mixer>().VoicesOf(fallClip);
    }
    ASSERT_GE(fallVoices, 0) << "the trolley never reached the rail's end";
    const int fellAt = h_.log().IndexOf("<color=red>OnRailwayEnd Triggered!</color>");
    EXPECT_EQ(h_.log().IndexOf("OnWinLevel trigerred") >= 0, won);
    EXPECT_EQ(fallVoices, won ? 0 : 1);
    int pulses = 0;
    for (size_t i = static_cast<size_t>(fellAt); i < h_.log().records.size(); ++i)
      pulses += h_.log().records[i].text.rfind("Vibrate", 0) == 0 ? 1 : 0;
    EXPECT_EQ(pulses, won ? 0 : 1);
    EXPECT_EQ(h_.log().Contains("OnLoseLevel trigerred"), !won);
    EXPECT_EQ(hub->Result(), won ? 1 : -1);
    // A rival going off its rail behind the win panel is silent too; after a loss it is heard as ever.
    const int rivalFallClip = h_.engine().FindFirst<AudioDirector>()->ClipOf(Sound::RivalFall);
    Racer(false)->GetEntity().GetComponent<EnemyAnimationEvents>()->FallDown.Raise();
    EXPECT_EQ(h_.engine().System<sr::Mixer>().VoicesOf(rivalFallClip), won ? 0 : 1);
  }
}

}  // namespace
