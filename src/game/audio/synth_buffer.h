#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio/audio_clip.h"

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

// One note of a synthesized sound: an oscillator through a one-pole filter pair, shaped by an envelope
// (attack, optional decay while held, linear release after `length`).
struct SynthNote {
  double start = 0.0;         // seconds into the buffer
  double length = 0.1;        // seconds before the release begins
  float frequency = 440.0f;   // Hz at the start
  float endFrequency = 0.0f;  // Hz at the end of the release, gliding exponentially; 0: no glide
  Waveform wave = Waveform::Sine;
  float gain = 0.5f;
  float pan = 0.0f;  // stereo buffers only, -1 left .. 1 right
  float attack = 0.005f;
  float decay = 0.0f;  // time constant of the fall while held; 0 holds the level
  float release = 0.05f;
  float lowpass = 0.0f;   // cutoff in Hz; 0: open
  float highpass = 0.0f;  // cutoff in Hz; 0: none
  float vibratoHz = 0.0f;
  float vibratoDepth = 0.0f;  // as a fraction of the frequency
};

// A sound as the notes it is made of, before any sample is: what SynthBuffer renders, and what a baked
// sound's fingerprint is taken over.
struct SoundRecipe {
  SoundRecipe(double seconds, int channels, bool loops = false)
      : seconds(seconds), channels(channels), loops(loops) {}
  void Add(const SynthNote& note) { notes.push_back(note); }
  // Done: the clip is scaled so that its loudest sample is `loudest`.
  SoundRecipe WithPeak(float loudest) {
    peak = loudest;
    return *this;
  }

  double seconds;
  int channels;
  bool loops;
  float peak = 1.0f;
  std::vector<SynthNote> notes;
};

// Where the game's sounds are made: notes are added into a float buffer at the mixer's rate, then the
// buffer becomes a clip. A looping buffer wraps what rings past its end round to its start, so the loop
// joins without a gap. Noise comes from the buffer's own generator, never the game's, so making sounds
// leaves the race's random numbers alone.
class SynthBuffer {
 public:
  SynthBuffer(double seconds, int channels, bool loops = false);

  void Add(const SynthNote& note);
  // The clip, scaled so that its loudest sample is `peak`.
  sr::AudioClip Take(float peak);
  // Every note of `recipe`, in its order, and the clip.
  static sr::AudioClip Render(const SoundRecipe& recipe);

  static float MidiFrequency(int note);

 private:
  float NextNoise();

  std::vector<float> samples_;
  int channels_;
  bool loops_;
  std::uint32_t noise_ = 0x2545f491u;
};
