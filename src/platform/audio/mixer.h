#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/peak_limiter.h"

namespace sr {

class AudioOutput;

enum class AudioBus { Music, Effects };

// A playing sound. The generation makes a handle to a finished voice harmless: its slot may be reused.
struct VoiceHandle {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;  // 0: no voice
  explicit operator bool() const { return generation != 0; }
};

struct VoiceParams {
  float gain = 1.0f;
  float pitch = 1.0f;  // playback rate: 2 is an octave up
  float pan = 0.0f;    // -1 left .. 1 right
  double delaySeconds = 0.0;
  float fadeInSeconds = 0.0f;
  bool loop = false;
  AudioBus bus = AudioBus::Effects;
};

// The game's one mixer: a fixed set of voices on a music bus and an effects bus, the music ducked for a
// moment under loud effects, the sum through a peak limiter, mixed to 16-bit stereo at 48 kHz. Clips are
// added at start-up; playing, stopping and rendering allocate nothing. The mix advances by game time, so a
// run with a fixed frame time renders the same samples every time.
class Mixer {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kVoiceCount = 32;
  static constexpr std::size_t kBlockFrames = 1024;
  // An effect voice at least this loud ducks the music.
  static constexpr float kDuckThreshold = 0.6f;

  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Takes a clip and returns its id; clips live at least as long as the mixer. A shared clip is not copied:
  // one set of sounds made for the process serves every engine.
  int AddClip(AudioClip clip);
  int AddClip(std::shared_ptr<const AudioClip> clip);
  int ClipCount() const { return static_cast<int>(clips_.size()); }
  const AudioClip* Clip(int id) const;

  // Starts a clip on a free voice; when none is free the oldest effect takes the place. No voice for a
  // bad clip id.
  VoiceHandle Play(int clip, const VoiceParams& params);
  // Stops at once, or fades out over `fadeSeconds` first.
  void Stop(VoiceHandle voice, float fadeSeconds = 0.0f);
  void FadeTo(VoiceHandle voice, float gain, float seconds);
  bool IsPlaying(VoiceHandle voice) const;
  // How many voices play this clip now, for checks on what is heard.
  int VoicesOf(int clip) const;
  void StopAll();
  int ActiveVoices() const;

  // Bus levels glide over a few milliseconds so switching sound off does not click.
  void SetBusGain(AudioBus bus, float gain);
  void SetBusGainNow(AudioBus bus, float gain);
  float BusGain(AudioBus bus) const { return busTarget_[Index(bus)]; }

  // Renders `frames` interleaved stereo frames into `out`.
  void Render(std::int16_t* out, std::size_t frames);
  // Renders what is due up to game time `seconds` and hands it to `output`. With no output nobody hears
  // it: the voices, fades and ducking advance exactly as if it were mixed, but no sample is made.
  void AdvanceTo(double seconds, AudioOutput* output);
  std::int64_t FramesRendered() const { return framesRendered_; }

 private:
  struct Voice {
    const AudioClip* clip = nullptr;
    std::uint32_t generation = 0;
    bool active = false;
    bool loop = false;
    bool stopWhenSilent = false;
    AudioBus bus = AudioBus::Effects;
    double position = 0.0;
    double step = 1.0;
    float gain = 1.0f, gainTarget = 1.0f, gainStep = 0.0f;
    float left = 1.0f, right = 1.0f;
    std::int64_t delayFrames = 0;
    std::uint64_t startOrder = 0;
  };

  static std::size_t Index(AudioBus bus) { return bus == AudioBus::Music ? 0 : 1; }
  Voice* Find(VoiceHandle handle);
  const Voice* Find(VoiceHandle handle) const;
  static void Ramp(Voice& voice, float gain, float seconds);
  // Mixes into `into`, or only advances the voice when it is null.
  void MixVoice(Voice& voice, float* into, std::size_t frames);
  // One block of at most kBlockFrames frames; a null `out` advances the state without mixing.
  void RenderBlock(std::int16_t* out, std::size_t frames);
  // The music's level (bus gain under the duck) and the effects' bus gain, for each sample.
  void AdvanceBusLevels(std::size_t frames, bool keep);
  // The duck frame by frame, into `each` when given.
  void AdvanceDuck(std::size_t frames, float* each);

  std::vector<std::shared_ptr<const AudioClip>> clips_;
  std::array<Voice, kVoiceCount> voices_{};
  std::uint32_t nextGeneration_ = 1;
  std::uint64_t startCounter_ = 0;
  std::array<float, 2> busGain_{1.0f, 1.0f};
  std::array<float, 2> busTarget_{1.0f, 1.0f};
  float duck_ = 0.0f;  // 0: music at full level, 1: fully ducked
  std::int64_t duckHoldFrames_ = 0;
  std::vector<float> musicMix_;
  std::vector<float> effectsMix_;
  std::vector<float> musicLevel_;
  std::vector<float> effectsLevel_;
  std::vector<float> duckLevel_;
  std::vector<std::int16_t> block_;
  PeakLimiter limiter_;
  std::int64_t framesRendered_ = 0;
};

}  // namespace sr
