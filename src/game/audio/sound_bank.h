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
// process and shared with each mixer. Build makes what the title screen needs; the race loop follows a bar
// at a time through BuildSomeMore, so that starting the game waits for as little as possible.
class SoundBank {
 public:
  SoundBank() { clips_.fill(-1); }
  void Build(sr::Mixer& mixer);
  // Writes one more bar of the race loop; true while there is more to write.
  bool BuildSomeMore();
  // The mixer's clip id of a sound (a loop still being written is finished first); -1 before Build.
  int Clip(Sound sound);

 private:
  sr::Mixer* mixer_ = nullptr;
  std::array<int, static_cast<std::size_t>(Sound::Count)> clips_{};
};
