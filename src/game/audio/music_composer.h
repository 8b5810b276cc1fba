#pragma once
#include <array>
#include <cstddef>
#include <optional>

#include "game/audio/synth_buffer.h"
#include "platform/audio/audio_clip.h"

struct LoopScore;

// The game's two music loops, written note by note: a gentle one for the title screen and a driving one for
// the race. Both are stereo and join end to start. A loop is written a bar at a time, so that the one not
// needed yet can be made over a few frames instead of holding up the start of the game.
class MusicComposer {
 public:
  static constexpr int kBars = 8;

  static MusicComposer Title();
  static MusicComposer Race();

  // Every note of the loop, bar after bar, without a sample made.
  const SoundRecipe& Recipe() const { return recipe_; }
  // Writes the next bar; false once every bar is written.
  bool ComposeBar();
  bool Done() const;
  // Writes whatever is left and hands the loop over.
  sr::AudioClip TakeLoop();

 private:
  explicit MusicComposer(const LoopScore& score);

  SoundRecipe recipe_;
  std::array<std::size_t, kBars + 1> barStart_{};  // each bar's first note in the recipe
  std::optional<SynthBuffer> buffer_;              // made with the first bar
  int nextBar_ = 0;
};
