/*
 * Streams 16-bit stereo samples into a WAV file. The constructor writes a header with a data size
 * of zero to hold its 44 bytes, Write appends samples behind it and counts their bytes, and Close
 * seeks back to overwrite the header with the final size. A short write or failed seek sets
 * failed_, which nothing clears, so Close can report it at the end.
 */
#include "platform/audio/wav_file_output.h"

#include <algorithm>

#include "platform/audio/mixer.h"

namespace sr {

namespace {
constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;

// Lowest byte first: 48000 is 0xBB80, so its four bytes are 80 BB 00 00.
void PutLittleEndian(unsigned char* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xff);
}
}  // namespace

WavFileOutput::WavFileOutput(const std::string& path)
    : bytes_(Mixer::kBlockFrames * kChannels * kBytesPerSample) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_) WriteHeader(0);
}

WavFileOutput::~WavFileOutput() { Close(); }

void WavFileOutput::WriteHeader(std::uint32_t dataBytes) {
  unsigned char header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  // The RIFF size leaves out the file's first 8 bytes: 44 - 8 = 36 header bytes plus the data.
  PutLittleEndian(header + 4, 36 + dataBytes, 4);
  PutLittleEndian(header + 16, 16, 4);  // size of the format chunk
  PutLittleEndian(header + 20, 1, 2);   // integer PCM
  PutLittleEndian(header + 22, kChannels, 2);
  PutLittleEndian(header + 24, Mixer::kSampleRate, 4);
  PutLittleEndian(header + 28, Mixer::kSampleRate * kChannels * kBytesPerSample, 4);
  PutLittleEndian(header + 32, kChannels * kBytesPerSample, 2);
  PutLittleEndian(header + 34, 8 * kBytesPerSample, 2);
  header[36] = 'd';
  header[37] = 'a';
  header[38] = 't';
  header[39] = 'a';
  PutLittleEndian(header + 40, dataBytes, 4);
  if (std::fwrite(header, 1, sizeof header, file_) != sizeof header) failed_ = true;
}

void WavFileOutput::Write(const std::int16_t* frames, std::size_t frameCount) {
  if (!file_) return;
  while (frameCount > 0) {
    // The buffer holds one block, 1024 * 2 * 2 = 4096 bytes, so longer input takes several passes.
    const std::size_t n = std::min(frameCount, Mixer::kBlockFrames);
    // Little-endian whatever the machine, as the format says.
    for (std::size_t i = 0; i < n * kChannels; ++i)
      PutLittleEndian(&bytes_[kBytesPerSample * i], static_cast<std::uint16_t>(frames[i]), kBytesPerSample);
    const std::size_t size = n * kChannels * kBytesPerSample;
    if (std::fwrite(bytes_.data(), 1, size, file_) != size) failed_ = true;
    dataBytes_ += size;
    frames += n * kChannels;
    frameCount -= n;
  }
}

bool WavFileOutput::Close() {
  if (!file_) return !failed_;
  // A RIFF file cannot say more than 4 GiB; a run that long keeps the largest size it can state.
  const std::uint32_t size =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(dataBytes_, 0xffffffffu - 36));
  // The size stops 36 short of the 32-bit limit so that the sum in WriteHeader cannot wrap.
  if (std::fseek(file_, 0, SEEK_SET) == 0)
    WriteHeader(size);
  else
    failed_ = true;
  // Closing flushes what is still buffered, so a full disk may show up only here.
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace sr
