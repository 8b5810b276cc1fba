#include "game/audio/audio_director.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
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

struct Peaks {
  int left = 0, right = 0;
};

class AudioDirectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs_ = std::make_unique<sr::PrefsStore>(h_.dataDir() / "prefs.json", [](const std::string&) {});
    sr::Engine& engine = h_.engine();
    engine.SetPrefs(prefs_.get());
    engine.CreateEntity("Audio", nullptr, &engine.PersistentScene()).AddComponent<AudioDirector>();
    engine.LoadSceneNow(1);
    h_.Step();
  }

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
