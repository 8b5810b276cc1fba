#pragma once
#include <array>
#include <cstddef>

#include "game/audio/sound.h"

namespace sr {
class Mixer;
}
class SoundMaker;

// Every sound of the game as one mixer's clips. The sounds themselves are made or read once per process
// (SoundMaker) and shared with each mixer; a sound joins the mixer the frame it is there.
class SoundBank {
 public:
  SoundBank();
  explicit SoundBank(SoundMaker& maker);
  // Takes every sound that is already there.
  void Build(sr::Mixer& mixer);
  // A frame's share of making the rest; true while a sound is still missing.
  bool BuildSomeMore();
  bool Ready(Sound sound) const { return Clip(sound) >= 0; }
  // The mixer's clip id of a sound; -1 while it is being made.
  int Clip(Sound sound) const { return clips_[static_cast<std::size_t>(sound)]; }

 private:
  void TakeWhatIsThere();

  SoundMaker& maker_;
  sr::Mixer* mixer_ = nullptr;
  std::array<int, static_cast<std::size_t>(Sound::Count)> clips_{};
};
