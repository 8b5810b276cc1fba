#include "game/audio/synth_buffer.h"

#include <algorithm>
#include <cmath>

#include "audio/mixer.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = sr::Mixer::kSampleRate;

float FilterCoefficient(float cutoff) { return cutoff > 0.0f ? static_cast<float>(1.0 - std::exp(-kTwoPi * cutoff / kRate)) : 1.0f; }
}  // namespace

SynthBuffer::SynthBuffer(double seconds, int channels, bool loops)
    : samples_(static_cast<size_t>(std::max(1.0, std::ceil(seconds * kRate))) * static_cast<size_t>(channels)),
      channels_(channels),
      loops_(loops) {}

float SynthBuffer::MidiFrequency(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

float SynthBuffer::NextNoise() {
  noise_ = noise_ * 1664525u + 1013904223u;
  return static_cast<float>(noise_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

void SynthBuffer::Add(const SynthNote& note) {
  const size_t frames = samples_.size() / static_cast<size_t>(channels_);
  const double total = note.length + note.release;
  const size_t count = static_cast<size_t>(total * kRate);
  const size_t first = static_cast<size_t>(std::max(0.0, note.start) * kRate);
  const float lowA = FilterCoefficient(note.lowpass), highA = FilterCoefficient(note.highpass);
  const float glide = note.endFrequency > 0.0f ? note.endFrequency / note.frequency : 1.0f;
  const float angle = (std::clamp(note.pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
  const float left = channels_ == 2 ? std::cos(angle) * 1.41421356f : 1.0f;
  const float right = std::sin(angle) * 1.41421356f;
  double phase = 0.0;
  float low = 0.0f, highState = 0.0f;
  for (size_t i = 0; i < count; ++i) {
    size_t at = first + i;
    if (at >= frames) {
      if (!loops_) break;
      at %= frames;
    }
    const double t = static_cast<double>(i) / kRate;
    const double u = t / total;
    double frequency = note.frequency * std::pow(glide, u);
    if (note.vibratoHz > 0.0f) frequency *= 1.0 + note.vibratoDepth * std::sin(kTwoPi * note.vibratoHz * t);
    const double frac = phase - std::floor(phase);
    float x = 0.0f;
    switch (note.wave) {
      case Waveform::Sine: x = static_cast<float>(std::sin(kTwoPi * frac)); break;
      case Waveform::Square: x = frac < 0.5 ? 1.0f : -1.0f; break;
      case Waveform::Saw: x = static_cast<float>(2.0 * frac - 1.0); break;
      case Waveform::Triangle: x = static_cast<float>(frac < 0.5 ? 4.0 * frac - 1.0 : 3.0 - 4.0 * frac); break;
      case Waveform::Noise: x = NextNoise(); break;
    }
    phase += frequency / kRate;
    low += lowA * (x - low);
    x = low;
    if (note.highpass > 0.0f) {
      highState += highA * (x - highState);
      x -= highState;
    }
    float level = t < note.attack ? static_cast<float>(t / note.attack) : 1.0f;
    if (note.decay > 0.0f && t >= note.attack) level *= static_cast<float>(std::exp(-(t - note.attack) / note.decay));
    if (t > note.length) level *= static_cast<float>(1.0 - (t - note.length) / note.release);
    const float s = x * level * note.gain;
    if (channels_ == 2) {
      samples_[2 * at] += s * left;
      samples_[2 * at + 1] += s * right;
    } else {
      samples_[at] += s;
    }
  }
}

sr::AudioClip SynthBuffer::Take(float peak) {
  float loudest = 0.0f;
  for (float s : samples_) loudest = std::max(loudest, std::abs(s));
  if (loudest > 0.0f)
    for (float& s : samples_) s *= peak / loudest;
  sr::AudioClip clip;
  clip.channels = channels_;
  clip.samples = std::move(samples_);
  samples_.clear();
  return clip;
}
