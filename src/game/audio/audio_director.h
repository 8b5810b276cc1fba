#pragma once
#include <cstdint>
#include <vector>

#include "game/audio/sound_bank.h"
#include "game/input/swipe_data.h"
#include "platform/audio/mixer.h"
#include "platform/scene/component.h"
#include "platform/scene/engine_system.h"

class StickmanEvents;
class PlayerRailwaySwitcher;
namespace sr {
class Entity;
}

// What the player hears and feels: the music of the title screen and of the race, a sound for each moment
// of a level and a short pulse of the motor for the hard ones. It is made once by the session and kept
// across scene loads; each time a level has been built it listens to that level's hub, racers and swipes,
// and it hears every button click. The player's settings (sound, music, vibration) take effect in the
// frame they change.
class AudioDirector : public sr::Component, public sr::EngineSystem {
 public:
  // Lengths of the motor's pulses, in milliseconds.
  static constexpr int kWallPulse = 40;
  static constexpr int kRamPulse = 30;
  static constexpr int kFallPulse = 80;
  static constexpr int kFinishPulse = 60;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void UpdateWhilePaused() override;
  void LateUpdate() override;
  void AfterSceneLoad(sr::Engine& engine, sr::Scene& scene) override;
  // The mixer's clip of a sound, -1 while it is being made.
  int ClipOf(Sound sound) const { return bank_.Clip(sound); }

 private:
  struct Racer {
    sr::Ref<sr::Entity> root;
    bool isPlayer = false;
    std::uint64_t kickedFrame = 0;  // the player rammed it in this frame: its change of speed is the ram's
    std::uint64_t boostFrame = 0;   // a speed multiplier came in this frame, maybe a booster's
    bool fallen = false;
  };

  void ApplySettings(bool immediately);
  void ListenToRacer(StickmanEvents& events, std::size_t index);
  void Play(Sound sound, float gain = 1.0f, float pan = 0.0f, double delaySeconds = 0.0);
  // Rivals far from the player are quieter, and heard from their side of the screen.
  void PlayFrom(Sound sound, std::size_t racer, float gain = 1.0f);
  void Vibrate(int milliseconds);
  void StartMusic(Sound track);
  void PlayWantedMusic();
  std::uint64_t Frame() const;

  void OnSwipe(SwipeData swipe);
  void OnSpeedChanged(std::size_t racer);
  void OnKicked(std::size_t racer);
  void OnSpeedMultiplied(std::size_t racer, float multiplier);
  void OnNitro(std::size_t racer);
  void OnRailwayEnd(std::size_t racer);
  void OnRivalFall(std::size_t racer);
  void OnFinish(std::size_t racer);

  SoundBank bank_;
  std::vector<Racer> racers_;
  sr::Ref<PlayerRailwaySwitcher> switcher_;
  int lastRail_ = 1;
  sr::VoiceHandle music_;
  Sound musicTrack_ = Sound::Count;   // playing
  Sound musicWanted_ = Sound::Count;  // asked for, maybe still being written
  bool vibrationOn_ = true;
  // The level is won: the racers coast on, and a fall then is no part of the race.
  bool won_ = false;
};
