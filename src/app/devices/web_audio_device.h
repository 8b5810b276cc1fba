#pragma once
#include <AL/al.h>
#include <AL/alc.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "platform/audio/audio_output.h"

namespace sr {

// The browser's sound through its built-in OpenAL: each frame's mix goes into a buffer queued on one
// streaming source, so the mixer stays on the main thread as on the desktop. Browsers let a page's audio
// start only in a touch or key handler, so the host opens the device there.
class WebAudioDevice : public AudioOutput {
 public:
  // None when the browser has no Web Audio; the game then plays silently.
  static std::unique_ptr<WebAudioDevice> Open();
  ~WebAudioDevice() override;
  WebAudioDevice(const WebAudioDevice&) = delete;
  WebAudioDevice& operator=(const WebAudioDevice&) = delete;

  void Write(const std::int16_t* frames, std::size_t frameCount) override;
  void SetPaused(bool paused) override;
  // From a touch or key handler: starts the page's audio again after the browser or OnHidden stopped it.
  void Resume();
  // The page is hidden: nothing is heard until the player is back.
  void Suspend();

 private:
  WebAudioDevice(ALCdevice* device, ALCcontext* context, ALuint source);
  void Queue(const std::int16_t* frames, std::size_t frameCount);
  void TakeBackPlayed();

  ALCdevice* device_;
  ALCcontext* context_;
  ALuint source_;
  bool paused_ = false;
  std::vector<ALuint> spare_;       // buffers played and ready to be filled again
  std::deque<std::size_t> queued_;  // the frames in each queued buffer, oldest first
  std::size_t queuedFrames_ = 0;
  std::vector<std::int16_t> cushion_;  // silence queued ahead when the source has run dry
};

}  // namespace sr
