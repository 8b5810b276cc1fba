#pragma once
#include "audio/audio_clip.h"

// The game's two music loops, written note by note at start-up: a gentle one for the title screen and a
// driving one for the race. Both are stereo and join end to start.
class MusicComposer {
 public:
  static sr::AudioClip TitleLoop();
  static sr::AudioClip RaceLoop();
};
