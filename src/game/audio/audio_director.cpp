#include "game/audio/audio_director.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/game_constants.h"
#include "game/core/game_settings.h"
#include "game/core/observer.h"
#include "game/input/swipe_detector.h"
#include "game/racer/stickman_events.h"
#include "game/rails/player_railway_switcher.h"
#include "game/rivals/enemy_animation_events.h"
#include "platform/scene/engine.h"
#include "platform/scene/entity.h"
#include "platform/ui/ui_system.h"

namespace {
constexpr float kMusicLevel = 0.8f;
constexpr float kMusicCrossfadeSeconds = 0.5f;
// Beyond this distance along the track a rival fades, down to the floor at the far end of hearing.
constexpr float kNearDistance = 6.0f;
constexpr float kFadeDistance = 50.0f;
constexpr float kFarthestGain = 0.15f;
// A rival one rail over is heard well to that side, never entirely in one ear.
constexpr float kPanPerUnit = 0.1f;
constexpr float kWidestPan = 0.8f;
}  // namespace

void AudioDirector::Awake() {
  bank_.Build(GetEngine().Audio());
  GetEngine().AddSystem(this);
  // Any button, of a level or made later, taps.
  GetEngine().UI().OnButtonClicked.Subscribe([this] { Play(Sound::ButtonTap, 0.7f); }, nullptr, this);
  racers_.reserve(32);
  ApplySettings(true);
}

void AudioDirector::OnDestroy() {
  GetEngine().RemoveSystem(this);
  GetEngine().Audio().StopAll();
}

std::uint64_t AudioDirector::Frame() const {
  return static_cast<std::uint64_t>(GetEngine().Time().frameCount);
}

void AudioDirector::ApplySettings(bool immediately) {
  sr::Mixer& mixer = GetEngine().Audio();
  const sr::PrefsStore* prefs = GetEngine().Prefs();
  // Made once: the keys are read every frame.
  static const std::string soundKey = GameSettings::SoundOn, musicKey = GameSettings::MusicOn,
                           vibrationKey = GameSettings::VibrationOn;
  const float effects = GameSettings::IsOn(prefs, soundKey) ? 1.0f : 0.0f;
  const float music = GameSettings::IsOn(prefs, musicKey) ? 1.0f : 0.0f;
  vibrationOn_ = GameSettings::IsOn(prefs, vibrationKey);
  if (immediately) {
    mixer.SetBusGainNow(sr::AudioBus::Effects, effects);
    mixer.SetBusGainNow(sr::AudioBus::Music, music);
  } else {
    mixer.SetBusGain(sr::AudioBus::Effects, effects);
    mixer.SetBusGain(sr::AudioBus::Music, music);
  }
}

void AudioDirector::Update() {
  ApplySettings(false);
  bank_.BuildSomeMore();
  PlayWantedMusic();
}

// The settings panel is open on a paused race: a switch there is heard at once too.
void AudioDirector::UpdateWhilePaused() { Update(); }

void AudioDirector::LateUpdate() {
  // A multiplier with no nitro behind it in the same frame was a booster's.
  const std::uint64_t frame = Frame();
  for (std::size_t i = 0; i < racers_.size(); ++i)
    if (racers_[i].boostFrame == frame) {
      racers_[i].boostFrame = 0;
      PlayFrom(Sound::Booster, i, 0.8f);
    }
}

void AudioDirector::AfterSceneLoad(sr::Engine& engine, sr::Scene&) {
  racers_.clear();
  switcher_ = nullptr;
  lastRail_ = 1;
  won_ = false;
  Observer* hub = engine.FindFirst<Observer>();
  if (!hub) {
    // The boot scene and the demos have no race: the title music plays.
    StartMusic(Sound::TitleMusic);
    return;
  }
  hub->OnLoadMainMenu.Subscribe([this] { StartMusic(Sound::TitleMusic); }, nullptr, this);
  hub->OnStartGame.Subscribe(
      [this] {
        Play(Sound::RaceStart);
        StartMusic(Sound::RaceMusic);
      },
      nullptr, this);
  hub->OnWinLevel.Subscribe(
      [this] {
        won_ = true;
        Play(Sound::Win, 1.0f, 0.0f, 0.35);
      },
      nullptr, this);
  // The lose jingle waits for the fall to be over.
  hub->OnLoseLevel.Subscribe([this] { Play(Sound::Lose, 1.0f, 0.0f, 1.1); }, nullptr, this);
  hub->OnAddingScore.Subscribe([this](int) { Play(Sound::Point, 0.8f); }, nullptr, this);

  for (StickmanEvents* events : engine.FindAll<StickmanEvents>()) {
    racers_.push_back({sr::Ref<sr::Entity>(&events->GetEntity()), events->IsPlayer()});
    ListenToRacer(*events, racers_.size() - 1);
  }
  if (SwipeDetector* swipes = engine.FindFirst<SwipeDetector>()) {
    // Subscribed after the switcher, so the switch it heard about has already been made or refused.
    switcher_ = engine.FindFirst<PlayerRailwaySwitcher>();
    if (PlayerRailwaySwitcher* switcher = switcher_.Get()) lastRail_ = switcher->ActiveRailwayIndex();
    swipes->OnSwipe.Subscribe([this](SwipeData swipe) { OnSwipe(swipe); }, nullptr, this);
  }
}

void AudioDirector::ListenToRacer(StickmanEvents& events, std::size_t i) {
  events.OnChangeSpeed.Subscribe([this, i](float) { OnSpeedChanged(i); }, nullptr, this);
  events.OnMultiplySpeed.Subscribe([this, i](float m) { OnSpeedMultiplied(i, m); }, nullptr, this);
  events.OnNitroAnimation.Subscribe([this, i] { OnNitro(i); }, nullptr, this);
  events.OnRailwayEnd.Subscribe([this, i] { OnRailwayEnd(i); }, nullptr, this);
  events.OnFinish.Subscribe([this, i] { OnFinish(i); }, nullptr, this);
  if (auto* animation = events.GetEntity().GetComponent<EnemyAnimationEvents>()) {
    // The kick comes before the rival's change of speed, which is then the ram's and not a wall's.
    animation->OnKickFromBehind.Subscribe([this, i] { OnKicked(i); }, nullptr, this);
    animation->OnKickLeft.Subscribe([this, i] { OnKicked(i); }, nullptr, this);
    animation->OnKickRight.Subscribe([this, i] { OnKicked(i); }, nullptr, this);
    animation->FallDown.Subscribe([this, i] { OnRivalFall(i); }, nullptr, this);
  }
}

void AudioDirector::Play(Sound sound, float gain, float pan, double delaySeconds) {
  sr::VoiceParams params;
  params.gain = gain;
  params.pan = pan;
  params.delaySeconds = delaySeconds;
  GetEngine().Audio().Play(bank_.Clip(sound), params);
}

void AudioDirector::PlayFrom(Sound sound, std::size_t racer, float gain) {
  const Racer& source = racers_[racer];
  const Racer* player = nullptr;
  for (const Racer& r : racers_)
    if (r.isPlayer) player = &r;
  float pan = 0.0f;
  const sr::Entity* from = source.root.Get();
  const sr::Entity* listener = player ? player->root.Get() : nullptr;
  if (!source.isPlayer && from && listener) {
    const glm::vec3 offset = from->Position() - listener->Position();
    const float distance = std::abs(offset.z);
    if (distance > kNearDistance)
      gain *= std::max(kFarthestGain, 1.0f - (distance - kNearDistance) / kFadeDistance);
    pan = std::clamp(offset.x * kPanPerUnit, -kWidestPan, kWidestPan);
  }
  Play(sound, gain, pan);
}

void AudioDirector::Vibrate(int milliseconds) {
  if (vibrationOn_) GetEngine().Vibration().Vibrate(milliseconds);
}

void AudioDirector::StartMusic(Sound track) {
  musicWanted_ = track;
  PlayWantedMusic();
}

void AudioDirector::PlayWantedMusic() {
  // A loop still being written starts once it is done.
  if (musicWanted_ == Sound::Count || !bank_.Ready(musicWanted_)) return;
  sr::Mixer& mixer = GetEngine().Audio();
  if (musicWanted_ == musicTrack_ && mixer.IsPlaying(music_)) return;
  mixer.Stop(music_, kMusicCrossfadeSeconds);
  sr::VoiceParams params;
  params.bus = sr::AudioBus::Music;
  params.loop = true;
  params.gain = kMusicLevel;
  // The first music of the run starts at once; a change of track crossfades.
  params.fadeInSeconds = musicTrack_ == Sound::Count ? 0.0f : kMusicCrossfadeSeconds;
  music_ = mixer.Play(bank_.Clip(musicWanted_), params);
  musicTrack_ = musicWanted_;
}

void AudioDirector::OnSwipe(SwipeData swipe) {
  const PlayerRailwaySwitcher* switcher = switcher_.Get();
  if (!switcher) return;
  const int rail = switcher->ActiveRailwayIndex();
  if (rail != lastRail_) {
    lastRail_ = rail;
    Play(Sound::RailWhoosh, 0.8f, rail == 0 ? -0.3f : rail == 2 ? 0.3f : 0.0f);
    // The clack comes when the sideways slide lands.
    Play(Sound::RailClack, 0.7f, 0.0f, GameConstants::SwitchRailwayTime);
  } else if (swipe.Direction == SwipeDirection::Left || swipe.Direction == SwipeDirection::Right) {
    // Against the outer edge, or onto a rail that has ended or not yet begun here.
    Play(Sound::SwitchRefused, 0.6f);
  }
}

void AudioDirector::OnSpeedChanged(std::size_t i) {
  Racer& racer = racers_[i];
  if (racer.kickedFrame == Frame()) return;
  // Only a wall changes the speed of a racer that was not rammed.
  PlayFrom(Sound::WallBurst, i);
  if (racer.isPlayer) Vibrate(kWallPulse);
}

void AudioDirector::OnKicked(std::size_t i) {
  racers_[i].kickedFrame = Frame();
  Play(Sound::Ram);
  Vibrate(kRamPulse);
}

void AudioDirector::OnSpeedMultiplied(std::size_t i, float multiplier) {
  if (multiplier > 1.0f) racers_[i].boostFrame = Frame();
}

void AudioDirector::OnNitro(std::size_t i) {
  racers_[i].boostFrame = 0;
  PlayFrom(Sound::Nitro, i);
}

void AudioDirector::OnRailwayEnd(std::size_t i) {
  if (!racers_[i].isPlayer) return;  // a rival's fall comes through its animation channel
  // A trolley that has won coasts on and may run off its rail behind the win panel: no loss, so no fall
  // sound or pulse over the celebration.
  if (won_) return;
  Play(Sound::PlayerFall);
  Vibrate(kFallPulse);
}

void AudioDirector::OnRivalFall(std::size_t i) {
  if (racers_[i].fallen) return;
  racers_[i].fallen = true;
  if (won_) return;  // behind the win panel, as the player's own fall would be
  PlayFrom(Sound::RivalFall, i, 0.8f);
}

void AudioDirector::OnFinish(std::size_t i) {
  if (!racers_[i].isPlayer) return;
  Play(Sound::Finish);
  Vibrate(kFinishPulse);
}
