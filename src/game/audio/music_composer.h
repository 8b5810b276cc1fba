#pragma once
#include "game/audio/synth_buffer.h"
#include "platform/audio/audio_clip.h"

struct LoopScore;

// The game's two music loops, written note by note: a gentle one for the title screen and a driving one for
// the race. Both are stereo and join end to start. A loop is written a bar at a time, so that the one not
// needed yet can be made over a few frames instead of holding up the start of the game.
class MusicComposer {
 public:
  static MusicComposer Title();
  static MusicComposer Race();

  // Writes the next bar; false once every bar is written.
  bool ComposeBar();
  bool Done() const;
  // Writes whatever is left and hands the loop over.
  sr::AudioClip TakeLoop();

 private:
  explicit MusicComposer(const LoopScore& score);

  const LoopScore* score_;
  SynthBuffer buffer_;
  int nextBar_ = 0;
};
