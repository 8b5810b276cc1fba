#pragma once

#include "game/audio/sound.h"
#include "game/audio/synth_buffer.h"

// The game's effects as notes: short sounds mixed for a phone's speaker, each peaking a little below full
// scale so that one on top of the music stays clean. The music loops are MusicComposer's.
class SoundEffects {
 public:
  static constexpr int kCount = static_cast<int>(Sound::TitleMusic);

  // The notes of an effect (the sounds before Sound::TitleMusic).
  static SoundRecipe Recipe(Sound sound);
};
