#pragma once
#include <array>
#include <cstddef>

namespace sr {
class Mixer;
}

enum class Sound {
  ButtonTap,
  RaceStart,
  RailWhoosh,
  RailClack,
  SwitchRefused,
  Nitro,
  Booster,
  WallBurst,
  Ram,
  RivalFall,
  PlayerFall,
  Finish,
  Win,
  Lose,
  Point,
  TitleMusic,
  RaceMusic,
  Count
};

// Every sound of the game: the effects here, the two music loops by MusicComposer. They are made once per
// process, at the first Build, and shared with each mixer after that.
class SoundBank {
 public:
  SoundBank() { clips_.fill(-1); }
  void Build(sr::Mixer& mixer);
  // The mixer's clip id of a sound; -1 before Build.
  int Clip(Sound sound) const { return clips_[static_cast<std::size_t>(sound)]; }

 private:
  std::array<int, static_cast<std::size_t>(Sound::Count)> clips_{};
};
