#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/core/status.h"

namespace sr {

// Writes the mix as a 16-bit stereo WAV file at the mixer's rate; the sizes in the header are filled in
// when the file is closed. A WAV file cannot name more than 4 GiB: the sound stops at the last whole frame
// that fits, and closing says so, so the header always names exactly what the file holds.
class WavFileOutput : public AudioOutput {
 public:
  static constexpr std::uint64_t kFrameBytes = 4;  // two 16-bit samples
  // The most sound the header's 32-bit sizes can name, in whole frames.
  static constexpr std::uint64_t kMaxDataBytes = (0xffffffffull - 36) / kFrameBytes * kFrameBytes;

  // `maxDataBytes` below kMaxDataBytes is for tests, which cannot write 4 GiB.
  explicit WavFileOutput(const std::string& path, std::uint64_t maxDataBytes = kMaxDataBytes);
  ~WavFileOutput() override;
  WavFileOutput(const WavFileOutput&) = delete;
  WavFileOutput& operator=(const WavFileOutput&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  void Write(const std::int16_t* frames, std::size_t frameCount) override;
  // Completes the header. An error when the disk refused a write along the way or the sound outgrew the
  // file; the message follows the file's name ("is incomplete: No space left on device").
  Status Close();

 private:
  void WriteHeader(std::uint32_t dataBytes);
  void Fail(std::string why);

  std::FILE* file_ = nullptr;
  std::uint64_t maxDataBytes_;
  std::uint64_t dataBytes_ = 0;
  std::string failure_;  // the first thing that went wrong, empty while all is well
  std::vector<unsigned char> bytes_;
};

}  // namespace sr
