#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/audio_output.h"

namespace sr {

// Writes the mix as a 16-bit stereo WAV file at the mixer's rate; the sizes in the header are filled in
// when the file is closed.
class WavFileOutput : public AudioOutput {
 public:
  explicit WavFileOutput(const std::string& path);
  ~WavFileOutput() override;
  WavFileOutput(const WavFileOutput&) = delete;
  WavFileOutput& operator=(const WavFileOutput&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  void Write(const std::int16_t* frames, std::size_t frameCount) override;
  // Completes the header; false when the disk refused a write along the way.
  bool Close();

 private:
  void WriteHeader(std::uint32_t dataBytes);

  std::FILE* file_ = nullptr;
  std::uint64_t dataBytes_ = 0;
  bool failed_ = false;
  std::vector<unsigned char> bytes_;
};

}  // namespace sr
