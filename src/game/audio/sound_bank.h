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
// process and shared with each mixer. Build makes the effects; the loops follow a bar a frame through
// BuildSomeMore, the title's first, so that starting the game waits only for what a first frame can play.
class SoundBank {
 public:
  SoundBank() { clips_.fill(-1); }
  void Build(sr::Mixer& mixer);
  // Writes one more bar of a loop; true while a sound is still missing.
  bool BuildSomeMore();
  bool Ready(Sound sound) const { return Clip(sound) >= 0; }
  // The mixer's clip id of a sound; -1 while it is being made.
  int Clip(Sound sound) const { return clips_[static_cast<std::size_t>(sound)]; }

 private:
  sr::Mixer* mixer_ = nullptr;
  std::array<int, static_cast<std::size_t>(Sound::Count)> clips_{};
};
