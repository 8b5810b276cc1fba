#pragma once
#include <cstddef>
#include <cstdint>

namespace sr {

// Where the mix goes: a sound device, a file. Frames are interleaved 16-bit stereo at the mixer's rate.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void Write(const std::int16_t* frames, std::size_t frameCount) = 0;
  // A device stops playing while the game is paused; a file has nothing to do.
  virtual void SetPaused(bool) {}
};

}  // namespace sr
