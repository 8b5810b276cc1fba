#include "app/devices/sdl_audio_device.h"

#include "platform/audio/mixer.h"

namespace sr {

namespace {
constexpr Uint32 kBytesPerFrame = 2 * sizeof(std::int16_t);
// More than this much sound waiting means the game ran ahead of the card (a stall, a slow device):
// the late part is dropped rather than heard ever later.
constexpr Uint32 kMostQueuedBytes = Mixer::kSampleRate / 5 * kBytesPerFrame;
// The card takes sound in buffers of this many frames, more than one frame of the game makes; with less
// than one buffer waiting it would play a gap, so that much silence goes ahead first.
constexpr Uint16 kDeviceFrames = 1024;
constexpr Uint32 kCushionFrames = 2 * kDeviceFrames;
}  // namespace

SdlAudioDevice::SdlAudioDevice(SDL_AudioDeviceID device) : device_(device), cushion_(2 * kCushionFrames, 0) {}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  SDL_AudioSpec want{};
  want.freq = Mixer::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kDeviceFrames;
  want.callback = nullptr;  // queued
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(device, 0);
  return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(device));
}

SdlAudioDevice::~SdlAudioDevice() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Write(const std::int16_t* frames, std::size_t frameCount) {
  const Uint32 queued = SDL_GetQueuedAudioSize(device_);
  if (queued > kMostQueuedBytes) return;
  if (queued < kDeviceFrames * kBytesPerFrame)
    SDL_QueueAudio(device_, cushion_.data(), kCushionFrames * kBytesPerFrame);
  SDL_QueueAudio(device_, frames, static_cast<Uint32>(frameCount * kBytesPerFrame));
}

void SdlAudioDevice::SetPaused(bool paused) { SDL_PauseAudioDevice(device_, paused ? 1 : 0); }

}  // namespace sr
