#pragma once
#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/audio/audio_output.h"

namespace sr {

// The desktop's sound card through SDL: the mix is queued from the main thread, so no callback thread
// ever touches the mixer.
class SdlAudioDevice : public AudioOutput {
 public:
  // None when the machine has no sound device; the game then plays silently.
  static std::unique_ptr<SdlAudioDevice> Open();
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  void Write(const std::int16_t* frames, std::size_t frameCount) override;
  void SetPaused(bool paused) override;

 private:
  explicit SdlAudioDevice(SDL_AudioDeviceID device);
  SDL_AudioDeviceID device_;
  std::vector<std::int16_t> cushion_;  // silence queued ahead when the card has run dry
};

}  // namespace sr
