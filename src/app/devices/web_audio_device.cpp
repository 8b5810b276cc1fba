#include "app/devices/web_audio_device.h"

#include <emscripten.h>

#include "platform/audio/mixer.h"

namespace sr {

namespace {
// More than this much sound waiting means the game ran ahead of the browser (a stall, a hidden page):
// the late part is dropped rather than heard ever later.
constexpr std::size_t kMostQueuedFrames = Mixer::kSampleRate / 5;
// The browser schedules the queue a little ahead on a timer; with nothing waiting it would play a gap, so
// this much silence goes ahead first.
constexpr std::size_t kCushionFrames = 2048;

// clang-format off
// OpenAL has no call for the page's audio being allowed to start, so its AudioContext is reached directly.
// The state is for the page and the browser test.
EM_JS(void, ResumeAudioContext, (), {
  if (AL.currentCtx && AL.currentCtx.audioCtx.state !== 'running') AL.currentCtx.audioCtx.resume();
});
EM_JS(void, SuspendAudioContext, (), {
  if (AL.currentCtx) AL.currentCtx.audioCtx.suspend();
});
EM_JS(void, PublishAudioState, (), {
  Module.stickrailAudioState = function() { return AL.currentCtx ? AL.currentCtx.audioCtx.state : 'none'; };
});
// clang-format on
}  // namespace

WebAudioDevice::WebAudioDevice(ALCdevice* device, ALCcontext* context, ALuint source)
    : device_(device), context_(context), source_(source), cushion_(2 * kCushionFrames, 0) {}

std::unique_ptr<WebAudioDevice> WebAudioDevice::Open() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return nullptr;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context) {
    alcCloseDevice(device);
    return nullptr;
  }
  alcMakeContextCurrent(context);
  ALuint source = 0;
  alGenSources(1, &source);
  PublishAudioState();
  return std::unique_ptr<WebAudioDevice>(new WebAudioDevice(device, context, source));
}

WebAudioDevice::~WebAudioDevice() {
  alSourceStop(source_);
  TakeBackPlayed();
  alDeleteSources(1, &source_);
  if (!spare_.empty()) alDeleteBuffers(static_cast<ALsizei>(spare_.size()), spare_.data());
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

void WebAudioDevice::TakeBackPlayed() {
  ALint played = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &played);
  for (; played > 0 && !queued_.empty(); --played) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source_, 1, &buffer);
    spare_.push_back(buffer);
    queuedFrames_ -= queued_.front();
    queued_.pop_front();
  }
}

void WebAudioDevice::Queue(const std::int16_t* frames, std::size_t frameCount) {
  ALuint buffer = 0;
  if (spare_.empty()) {
    alGenBuffers(1, &buffer);
  } else {
    buffer = spare_.back();
    spare_.pop_back();
  }
  alBufferData(buffer, AL_FORMAT_STEREO16, frames,
               static_cast<ALsizei>(frameCount * 2 * sizeof(std::int16_t)), Mixer::kSampleRate);
  alSourceQueueBuffers(source_, 1, &buffer);
  queued_.push_back(frameCount);
  queuedFrames_ += frameCount;
}

void WebAudioDevice::Write(const std::int16_t* frames, std::size_t frameCount) {
  if (frameCount == 0) return;
  TakeBackPlayed();
  if (queuedFrames_ > kMostQueuedFrames) return;
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  const bool ranDry = state != AL_PLAYING && !paused_;
  if (ranDry) Queue(cushion_.data(), kCushionFrames);
  Queue(frames, frameCount);
  if (ranDry) alSourcePlay(source_);
}

void WebAudioDevice::SetPaused(bool paused) {
  paused_ = paused;
  if (paused) {
    alSourcePause(source_);
    return;
  }
  // Play on a playing source would start its queue over; a stopped one is started by the next Write.
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  if (state == AL_PAUSED) alSourcePlay(source_);
}

void WebAudioDevice::Resume() { ResumeAudioContext(); }

void WebAudioDevice::Suspend() { SuspendAudioContext(); }

}  // namespace sr
