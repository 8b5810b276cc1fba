/*
 * Turns notes into samples: each note is an oscillator run through filters and an envelope, and
 * summed into one float buffer with interleaved channels. The constructor fixes the length, Add
 * mixes in a note at a time, and Take scales the sum and moves it out, so it comes last. Render
 * runs these steps for a whole recipe. The noise state carries over from note to note, so the
 * order of noise notes changes the samples.
 */
#include "game/audio/synth_buffer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/mixer.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = sr::Mixer::kSampleRate;

// One cycle of a sine in a table: sounds are made at start-up, and a table is several times faster than
// the library's sine for what the ear can tell apart.
constexpr size_t kSineSize = 4096;
const std::vector<float>& SineTable() {
  static const std::vector<float> table = [] {
    // One entry more than the cycle has steps, so that interpolating from the last step can read
    // its right-hand neighbour.
    std::vector<float> t(kSineSize + 1);
    for (size_t i = 0; i <= kSineSize; ++i)
      t[i] = static_cast<float>(std::sin(kTwoPi * static_cast<double>(i) / kSineSize));
    return t;
  }();
  return table;
}

// Sine of a phase in cycles, 0 <= cycle < 1.
float Sine(double cycle) {
  // A cycle of 0.25 lands on entry 1024 exactly, the crest; positions between entries are
  // interpolated linearly.
  const double at = cycle * kSineSize;
  const size_t i = static_cast<size_t>(at);
  const float frac = static_cast<float>(at - static_cast<double>(i));
  static const float* const table = SineTable().data();
  return table[i] + (table[i + 1] - table[i]) * frac;
}

// The share of the gap to the input that a one-pole filter closes per sample. A cutoff of 0 gives
// 1, which lets the input through unchanged.
float FilterCoefficient(float cutoff) {
  return cutoff > 0.0f ? static_cast<float>(1.0 - std::exp(-kTwoPi * cutoff / kRate)) : 1.0f;
}
}  // namespace

// Rounds up to whole frames and keeps at least one, so 2.5 frames' worth of stereo becomes 3
// frames, or 6 samples.
SynthBuffer::SynthBuffer(double seconds, int channels, bool loops)
    : samples_(static_cast<size_t>(std::max(1.0, std::ceil(seconds * kRate))) *
               static_cast<size_t>(channels)),
      channels_(channels),
      loops_(loops) {}

// Equal temperament around note 69 at 440 Hz: 12 notes double the frequency, so 81 gives 880 and
// 57 gives 220.
float SynthBuffer::MidiFrequency(int note) {
  return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

float SynthBuffer::NextNoise() {
  // The unsigned state wraps at 32 bits by design. Its upper 24 bits fit a float exactly and map
  // to -1 up to just below 1.
  noise_ = noise_ * 1664525u + 1013904223u;
  return static_cast<float>(noise_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

void SynthBuffer::Add(const SynthNote& note) {
  const size_t frames = samples_.size() / static_cast<size_t>(channels_);
  const double total = note.length + note.release;
  const size_t count = static_cast<size_t>(total * kRate);
  const size_t first = static_cast<size_t>(std::max(0.0, note.start) * kRate);
  const float lowA = FilterCoefficient(note.lowpass), highA = FilterCoefficient(note.highpass);
  // The ratio is spread over length and release together: from 400 to 100 Hz the note passes 200
  // Hz halfway.
  const float glide = note.endFrequency > 0.0f ? note.endFrequency / note.frequency : 1.0f;
  // Pan becomes an angle from 0 to a quarter turn, which keeps the summed power constant. In the
  // centre both gains are 1; hard left gives about 1.41 and 0.
  const float angle = (std::clamp(note.pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
  const float left = channels_ == 2 ? std::cos(angle) * 1.41421356f : 1.0f;
  const float right = std::sin(angle) * 1.41421356f;
  // Glide and decay advance by a constant factor per sample: no pow or exp in the loop.
  const double glidePerSample = glide != 1.0f && count > 0
                                    ? std::pow(static_cast<double>(glide), 1.0 / static_cast<double>(count))
                                    : 1.0;
  // After `decay` seconds the level has fallen to 1/e, about 0.37.
  const double decayPerSample = note.decay > 0.0f ? std::exp(-1.0 / (note.decay * kRate)) : 1.0;
  double frequency = note.frequency, decayed = 1.0;
  double phase = 0.0;
  float low = 0.0f, highState = 0.0f;
  // Plain pointers: the sanitizer build does not optimise, and checked indexing would triple the cost.
  float* const out = samples_.data();
  const bool stereo = channels_ == 2;
  for (size_t i = 0; i < count; ++i) {
    size_t at = first + i;
    if (at >= frames) {
      if (!loops_) break;
      // In a loop of 100 frames, frame 130 is added at 30; a note longer than the loop goes round
      // again.
      at %= frames;
    }
    const double t = static_cast<double>(i) / kRate;
    // Vibrato bends this copy only, so it does not build up in the gliding frequency.
    double pitch = frequency;
    frequency *= glidePerSample;
    if (note.vibratoHz > 0.0f) {
      const double cycle = note.vibratoHz * t;
      pitch *= 1.0 + note.vibratoDepth * Sine(cycle - std::floor(cycle));
    }
    const double frac = phase - std::floor(phase);
    float x = 0.0f;
    switch (note.wave) {
      case Waveform::Sine:
        x = Sine(frac);
        break;
      case Waveform::Square:
        x = frac < 0.5 ? 1.0f : -1.0f;
        break;
      case Waveform::Saw:
        x = static_cast<float>(2.0 * frac - 1.0);
        break;
      case Waveform::Triangle:
        // Rises from -1 at phase 0 to 1 at 0.5, then falls back.
        x = static_cast<float>(frac < 0.5 ? 4.0 * frac - 1.0 : 3.0 - 4.0 * frac);
        break;
      case Waveform::Noise:
        x = NextNoise();
        break;
    }
    // Phase is accumulated rather than computed from t, so the wave does not jump when the pitch
    // changes.
    phase += pitch / kRate;
    low += lowA * (x - low);
    x = low;
    if (note.highpass > 0.0f) {
      // highState follows the slow part of the signal; subtracting it leaves the fast part.
      highState += highA * (x - highState);
      x -= highState;
    }
    // An attack of 0 skips the division, as t is never below 0.
    float level = t < note.attack ? static_cast<float>(t / note.attack) : 1.0f;
    // Decay starts from full level once the attack is over and keeps running through the release.
    if (t >= note.attack) {
      level *= static_cast<float>(decayed);
      decayed *= decayPerSample;
    }
    if (t > note.length) level *= static_cast<float>(1.0 - (t - note.length) / note.release);
    const float s = x * level * note.gain;
    if (stereo) {
      out[2 * at] += s * left;
      out[2 * at + 1] += s * right;
    } else {
      out[at] += s;
    }
  }
}

sr::AudioClip SynthBuffer::Take(float peak) {
  float* const data = samples_.data();
  const size_t size = samples_.size();
  float loudest = 0.0f;
  for (size_t i = 0; i < size; ++i)
    if (std::abs(data[i]) > loudest) loudest = std::abs(data[i]);
  // A silent buffer has no peak to scale to and stays as it is. Otherwise a loudest sample of 2
  // with a peak of 0.5 scales everything by 0.25.
  if (loudest > 0.0f) {
    const float scale = peak / loudest;
    for (size_t i = 0; i < size; ++i) data[i] *= scale;
  }
  sr::AudioClip clip;
  clip.channels = channels_;
  clip.samples = std::move(samples_);
  samples_.clear();
  return clip;
}

sr::AudioClip SynthBuffer::Render(const SoundRecipe& recipe) {
  SynthBuffer buffer(recipe.seconds, recipe.channels, recipe.loops);
  for (const SynthNote& note : recipe.notes) buffer.Add(note);
  return buffer.Take(recipe.peak);
}
