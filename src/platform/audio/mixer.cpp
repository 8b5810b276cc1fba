#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_output.h"

namespace sr {

namespace {
constexpr float kDuckDepth = 0.5f;  // music at half level under a loud effect
constexpr double kDuckHoldSeconds = 0.15;
constexpr float kDuckAttackPerFrame = 1.0f / (0.008f * Mixer::kSampleRate);
constexpr float kDuckReleasePerFrame = 1.0f / (0.4f * Mixer::kSampleRate);
constexpr float kBusGlidePerFrame = 1.0f / (0.01f * Mixer::kSampleRate);
// The mix's level on the way out: loud enough for a phone's speaker, the limiter keeping the peaks of
// effects piled up on the music under full scale.
constexpr float kMasterGain = 0.92f;

float Approach(float value, float target, float step) {
  if (value < target) return std::min(target, value + step);
  return std::max(target, value - step);
}
}  // namespace

Mixer::Mixer()
    : musicMix_(kBlockFrames * 2),
      effectsMix_(kBlockFrames * 2),
      musicLevel_(kBlockFrames * 2),
      effectsLevel_(kBlockFrames * 2),
      duckLevel_(kBlockFrames),
      block_(kBlockFrames * 2) {}
Mixer::~Mixer() = default;

int Mixer::AddClip(AudioClip clip) { return AddClip(std::make_shared<const AudioClip>(std::move(clip))); }

int Mixer::AddClip(std::shared_ptr<const AudioClip> clip) {
  if (!clip) return -1;
  clips_.push_back(std::move(clip));
  return static_cast<int>(clips_.size()) - 1;
}

const AudioClip* Mixer::Clip(int id) const {
  if (id < 0 || id >= ClipCount()) return nullptr;
  return clips_[static_cast<std::size_t>(id)].get();
}

VoiceHandle Mixer::Play(int clipId, const VoiceParams& params) {
  const AudioClip* clip = Clip(clipId);
  if (!clip || clip->Frames() == 0 || (clip->channels != 1 && clip->channels != 2)) return {};
  Voice* slot = nullptr;
  for (Voice& v : voices_)
    if (!v.active) {
      slot = &v;
      break;
    }
  if (!slot) {
    // Every voice busy: the oldest effect gives way; music is never cut.
    for (Voice& v : voices_)
      if (v.bus == AudioBus::Effects && (!slot || v.startOrder < slot->startOrder)) slot = &v;
    if (!slot) return {};
  }
  Voice& v = *slot;
  v = Voice{};
  v.clip = clip;
  v.active = true;
  v.generation = nextGeneration_++;
  if (nextGeneration_ == 0) nextGeneration_ = 1;
  v.startOrder = ++startCounter_;
  v.loop = params.loop;
  v.bus = params.bus;
  v.step = std::max(0.01f, params.pitch);
  v.delayFrames = static_cast<std::int64_t>(std::llround(std::max(0.0, params.delaySeconds) * kSampleRate));
  const float pan = std::clamp(params.pan, -1.0f, 1.0f);
  // Equal power, so a sound keeps its loudness as it moves across.
  const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
  v.left = std::cos(angle) * 1.41421356f;
  v.right = std::sin(angle) * 1.41421356f;
  if (params.fadeInSeconds > 0.0f) {
    v.gain = 0.0f;
    Ramp(v, params.gain, params.fadeInSeconds);
  } else {
    v.gain = v.gainTarget = params.gain;
  }
  if (v.bus == AudioBus::Effects && params.gain >= kDuckThreshold)
    duckHoldFrames_ =
        std::max(duckHoldFrames_, v.delayFrames + static_cast<std::int64_t>(kDuckHoldSeconds * kSampleRate));
  return {static_cast<std::uint32_t>(slot - voices_.data()), v.generation};
}

Mixer::Voice* Mixer::Find(VoiceHandle handle) {
  if (!handle || handle.slot >= voices_.size()) return nullptr;
  Voice& v = voices_[handle.slot];
  return v.active && v.generation == handle.generation ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceHandle handle) const { return const_cast<Mixer*>(this)->Find(handle); }

void Mixer::Ramp(Voice& voice, float gain, float seconds) {
  voice.gainTarget = std::max(0.0f, gain);
  const float frames = std::max(1.0f, seconds * kSampleRate);
  voice.gainStep = std::abs(voice.gainTarget - voice.gain) / frames;
}

void Mixer::Stop(VoiceHandle handle, float fadeSeconds) {
  Voice* v = Find(handle);
  if (!v) return;
  if (fadeSeconds <= 0.0f || v->delayFrames > 0) {
    v->active = false;
    return;
  }
  Ramp(*v, 0.0f, fadeSeconds);
  v->stopWhenSilent = true;
}

void Mixer::FadeTo(VoiceHandle handle, float gain, float seconds) {
  if (Voice* v = Find(handle)) {
    Ramp(*v, gain, seconds);
    v->stopWhenSilent = false;
  }
}

bool Mixer::IsPlaying(VoiceHandle handle) const { return Find(handle) != nullptr; }

void Mixer::StopAll() {
  for (Voice& v : voices_) v.active = false;
}

int Mixer::VoicesOf(int clip) const {
  const AudioClip* wanted = Clip(clip);
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
    return v.active && wanted && v.clip == wanted;
  }));
}

int Mixer::ActiveVoices() const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

void Mixer::SetBusGain(AudioBus bus, float gain) { busTarget_[Index(bus)] = std::max(0.0f, gain); }

void Mixer::SetBusGainNow(AudioBus bus, float gain) {
  busTarget_[Index(bus)] = busGain_[Index(bus)] = std::max(0.0f, gain);
}

namespace {
// The loops below go in chunks of a fixed length over buffers that do not overlap: the compiler makes
// vector code of them at the build's optimisation level. The tail goes a frame at a time.
constexpr std::size_t kChunk = 8;

// Frames of a clip at its own pitch and a steady gain, every frame read whole.
void MixStereoRun(const float* __restrict from, std::size_t frames, float gain, float left, float right,
                  float* __restrict into) {
  std::size_t i = 0;
  for (; i + kChunk <= frames; i += kChunk)
    for (std::size_t k = i; k < i + kChunk; ++k) {
      into[2 * k] += from[2 * k] * gain * left;
      into[2 * k + 1] += from[2 * k + 1] * gain * right;
    }
  for (; i < frames; ++i) {
    into[2 * i] += from[2 * i] * gain * left;
    into[2 * i + 1] += from[2 * i + 1] * gain * right;
  }
}

void MixMonoRun(const float* __restrict from, std::size_t frames, float gain, float left, float right,
                float* __restrict into) {
  std::size_t i = 0;
  for (; i + kChunk <= frames; i += kChunk)
    for (std::size_t k = i; k < i + kChunk; ++k) {
      into[2 * k] += from[k] * gain * left;
      into[2 * k + 1] += from[k] * gain * right;
    }
  for (; i < frames; ++i) {
    into[2 * i] += from[i] * gain * left;
    into[2 * i + 1] += from[i] * gain * right;
  }
}

// The two buses at their levels, into the music's buffer; the levels are given per sample.
void Combine(float* __restrict music, const float* __restrict effects, const float* __restrict musicLevel,
             const float* __restrict effectsLevel, std::size_t count) {
  std::size_t i = 0;
  for (; i + kChunk <= count; i += kChunk)
    for (std::size_t k = i; k < i + kChunk; ++k)
      music[k] = (music[k] * musicLevel[k] + effects[k] * effectsLevel[k]) * kMasterGain;
  for (; i < count; ++i) music[i] = (music[i] * musicLevel[i] + effects[i] * effectsLevel[i]) * kMasterGain;
}

// Rounds to the nearest integer, ties to even, as lrint does in the default rounding mode: below 2^22 the
// sum lands where a float's step is exactly one. A library call per sample costs more than the mix.
float RoundToInteger(float x) {
  constexpr float kShift = 12582912.0f;  // 1.5 * 2^23
  return (x + kShift) - kShift;
}

// Full scale is a sample of 32767; the mix has been brought within -1..1 by now.
std::int16_t ToSample(float mixed) {
  return static_cast<std::int16_t>(static_cast<int>(RoundToInteger(mixed * 32767.0f)));
}

void ToSamples(const float* __restrict mix, std::int16_t* __restrict out, std::size_t count) {
  std::size_t i = 0;
  for (; i + kChunk <= count; i += kChunk)
    for (std::size_t k = i; k < i + kChunk; ++k) out[k] = ToSample(mix[k]);
  for (; i < count; ++i) out[i] = ToSample(mix[i]);
}
}  // namespace

void Mixer::MixVoice(Voice& v, float* into, std::size_t frames) {
  const AudioClip& clip = *v.clip;
  const std::size_t length = clip.Frames();
  const float* data = clip.samples.data();
  const bool stereo = clip.channels == 2;
  std::size_t i = 0;
  if (v.delayFrames > 0) {
    i = static_cast<std::size_t>(std::min<std::int64_t>(v.delayFrames, static_cast<std::int64_t>(frames)));
    v.delayFrames -= static_cast<std::int64_t>(i);
  }
  while (i < frames) {
    if (v.position >= static_cast<double>(length)) {
      if (!v.loop) {
        v.active = false;
        return;
      }
      v.position -= static_cast<double>(length);
    }
    // At its own pitch a voice sits on whole frames, so between here and the clip's last frame nothing
    // needs interpolating, wrapping or fading: the run is mixed in one go. A voice fading out to stop
    // takes the careful way below, which ends it on the frame it falls silent.
    if (v.step == 1.0 && v.gain == v.gainTarget && !v.stopWhenSilent) {
      const std::size_t at = static_cast<std::size_t>(v.position);
      if (at + 1 < length) {
        const std::size_t run = std::min(frames - i, length - 1 - at);
        if (into) {
          if (stereo)
            MixStereoRun(data + 2 * at, run, v.gain, v.left, v.right, into + 2 * i);
          else
            MixMonoRun(data + at, run, v.gain, v.left, v.right, into + 2 * i);
        }
        v.position += static_cast<double>(run);
        i += run;
        continue;
      }
    }
    if (v.gain != v.gainTarget) v.gain = Approach(v.gain, v.gainTarget, v.gainStep);
    if (into) {
      const std::size_t at = static_cast<std::size_t>(v.position);
      const float frac = static_cast<float>(v.position - static_cast<double>(at));
      std::size_t next = at + 1;
      const bool pastEnd = next >= length;
      if (pastEnd) next = 0;
      float l, r;
      if (stereo) {
        const float l1 = pastEnd && !v.loop ? 0.0f : data[2 * next],
                    r1 = pastEnd && !v.loop ? 0.0f : data[2 * next + 1];
        l = data[2 * at] + (l1 - data[2 * at]) * frac;
        r = data[2 * at + 1] + (r1 - data[2 * at + 1]) * frac;
      } else {
        const float s1 = pastEnd && !v.loop ? 0.0f : data[next];
        l = r = data[at] + (s1 - data[at]) * frac;
      }
      into[2 * i] += l * v.gain * v.left;
      into[2 * i + 1] += r * v.gain * v.right;
    }
    v.position += v.step;
    ++i;
    if (v.stopWhenSilent && v.gain <= 0.0f) {
      v.active = false;
      return;
    }
  }
}

namespace {
// Moves a level toward its target a step a frame; with `each`, every frame's level goes there twice, once
// for each channel. A level that has arrived stays, so the rest of the block is that level.
void Glide(float& level, float target, float step, std::size_t frames, float* each) {
  std::size_t i = 0;
  for (; i < frames && level != target; ++i) {
    level = Approach(level, target, step);
    if (each) each[2 * i] = each[2 * i + 1] = level;
  }
  if (each) std::fill(each + 2 * i, each + 2 * frames, level);
}
}  // namespace

void Mixer::AdvanceDuck(std::size_t frames, float* each) {
  std::size_t i = 0;
  while (i < frames) {
    if (duckHoldFrames_ > 0 && duck_ == 1.0f) {
      // Fully down and held: only the hold counts down.
      const std::size_t held = std::min(frames - i, static_cast<std::size_t>(duckHoldFrames_));
      if (each) std::fill(each + i, each + i + held, duck_);
      duckHoldFrames_ -= static_cast<std::int64_t>(held);
      i += held;
    } else if (duckHoldFrames_ > 0) {
      --duckHoldFrames_;
      duck_ = std::min(1.0f, duck_ + kDuckAttackPerFrame);
      if (each) each[i] = duck_;
      ++i;
    } else if (duck_ == 0.0f) {
      if (each) std::fill(each + i, each + frames, duck_);
      return;
    } else {
      duck_ = std::max(0.0f, duck_ - kDuckReleasePerFrame);
      if (each) each[i] = duck_;
      ++i;
    }
  }
}

void Mixer::AdvanceBusLevels(std::size_t frames, bool keep) {
  Glide(busGain_[0], busTarget_[0], kBusGlidePerFrame, frames, keep ? musicLevel_.data() : nullptr);
  Glide(busGain_[1], busTarget_[1], kBusGlidePerFrame, frames, keep ? effectsLevel_.data() : nullptr);
  AdvanceDuck(frames, keep ? duckLevel_.data() : nullptr);
  if (!keep) return;
  for (std::size_t i = 0; i < frames; ++i)
    musicLevel_[2 * i] = musicLevel_[2 * i + 1] = musicLevel_[2 * i] * (1.0f - kDuckDepth * duckLevel_[i]);
}

void Mixer::RenderBlock(std::int16_t* out, std::size_t n) {
  const bool mixing = out != nullptr;
  if (mixing) {
    std::fill_n(musicMix_.begin(), 2 * n, 0.0f);
    std::fill_n(effectsMix_.begin(), 2 * n, 0.0f);
  }
  for (Voice& v : voices_)
    if (v.active)
      MixVoice(v, !mixing ? nullptr : v.bus == AudioBus::Music ? musicMix_.data() : effectsMix_.data(), n);
  AdvanceBusLevels(n, mixing);
  if (!mixing) {
    // Unheard, the limiter would have let go by the time anyone listens again.
    limiter_.Reset();
    return;
  }
  // The mix goes back into the music buffer.
  float* const mix = musicMix_.data();
  const float* const effects = effectsMix_.data();
  Combine(mix, effects, musicLevel_.data(), effectsLevel_.data(), 2 * n);
  limiter_.Process(mix, n);
  // Within the limiter's ceiling from here on, so the rounding needs no clamp. A sample that is not a
  // number (no clip holds one) comes out silent, as lrint's answer for it did.
  for (std::size_t i = 0; i < 2 * n; ++i)
    if (std::isnan(mix[i])) mix[i] = 0.0f;
  ToSamples(mix, out, 2 * n);
}

void Mixer::Render(std::int16_t* out, std::size_t frames) {
  while (frames > 0) {
    const std::size_t n = std::min(frames, kBlockFrames);
    RenderBlock(out, n);
    out += 2 * n;
    frames -= n;
  }
}

void Mixer::AdvanceTo(double seconds, AudioOutput* output) {
  // From the absolute time, not by adding up frame lengths: no rounding piles up over a long run.
  const std::int64_t target = std::llround(seconds * kSampleRate);
  while (framesRendered_ < target) {
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::int64_t>(target - framesRendered_, kBlockFrames));
    RenderBlock(output ? block_.data() : nullptr, n);
    if (output) output->Write(block_.data(), n);
    framesRendered_ += static_cast<std::int64_t>(n);
  }
}

}  // namespace sr
