/*
 * Streams 16-bit stereo samples to a WAV file. The constructor opens the file and puts down a
 * header that names no sound, Write appends samples and counts the bytes that went in, and Close
 * goes back to rewrite the header with that count. The first failure is kept in failure_, stops
 * later writes and becomes the Status that Close returns.
 */
#include "platform/audio/wav_file_output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/audio/mixer.h"

namespace sr {

namespace {
constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
static_assert(WavFileOutput::kFrameBytes == kChannels * kBytesPerSample);

void PutLittleEndian(unsigned char* at, std::uint32_t value, int bytes) {
  // Lowest byte first: 0x1234 in two bytes is stored as 34 12.
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xff);
}

// Callers clear errno before the operation, so an old error is not blamed for this one.
std::string SystemError() { return errno ? std::strerror(errno) : "the write failed"; }
}  // namespace

// The limit is rounded down to whole frames, so 10 bytes become 8. bytes_ has room for one mixer
// block, the most Write converts at a time.
WavFileOutput::WavFileOutput(const std::string& path, std::uint64_t maxDataBytes)
    : maxDataBytes_(std::min(maxDataBytes, kMaxDataBytes) / kFrameBytes * kFrameBytes),
      bytes_(Mixer::kBlockFrames * kChannels * kBytesPerSample) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_) WriteHeader(0);
}

WavFileOutput::~WavFileOutput() { (void)Close(); }

void WavFileOutput::Fail(std::string why) {
  if (failure_.empty()) failure_ = std::move(why);
}

void WavFileOutput::WriteHeader(std::uint32_t dataBytes) {
  unsigned char header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  // This size counts what follows its own field: the other 36 header bytes and the sound.
  // kMaxDataBytes leaves room for the 36, so the sum fits 32 bits.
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
  errno = 0;
  if (std::fwrite(header, 1, sizeof header, file_) != sizeof header) Fail("is incomplete: " + SystemError());
}

void WavFileOutput::Write(const std::int16_t* frames, std::size_t frameCount) {
  // After a failed write the file holds a gap; nothing more goes in, and closing says why.
  if (!file_ || !failure_.empty()) return;
  // Past what the header can name nothing more goes in: the file ends at its last whole frame.
  const std::uint64_t room = (maxDataBytes_ - dataBytes_) / kFrameBytes;
  // With 4 of 8 bytes used there is room for one frame: of three frames passed in, the loop below
  // still writes one, and the recorded failure turns away later calls.
  if (frameCount > room) {
    frameCount = static_cast<std::size_t>(room);
    Fail("is cut short: a WAV file holds at most " + std::to_string(maxDataBytes_) +
         " bytes of sound, and the run's sound was longer");
  }
  while (frameCount > 0) {
    const std::size_t n = std::min(frameCount, Mixer::kBlockFrames);
    // Little-endian whatever the machine, as the format says.
    for (std::size_t i = 0; i < n * kChannels; ++i)
      PutLittleEndian(&bytes_[kBytesPerSample * i], static_cast<std::uint16_t>(frames[i]), kBytesPerSample);
    const std::size_t size = n * kChannels * kBytesPerSample;
    errno = 0;
    const std::size_t written = std::fwrite(bytes_.data(), 1, size, file_);
    dataBytes_ += written;  // the header names what went in, even of a failed file
    if (written != size) return Fail("is incomplete: " + SystemError());
    frames += n * kChannels;
    frameCount -= n;
  }
}

Status WavFileOutput::Close() {
  if (file_) {
    errno = 0;
    if (std::fseek(file_, 0, SEEK_SET) == 0)
      WriteHeader(static_cast<std::uint32_t>(dataBytes_));
    else
      Fail("is incomplete: its header cannot be written: " + SystemError());
    errno = 0;
    // Closing flushes what stdio still buffers, so a full disk may show only here.
    if (std::fclose(file_) != 0) Fail("is incomplete: " + SystemError());
    // A second Close, such as the destructor's, skips the file and returns the same status.
    file_ = nullptr;
  }
  if (!failure_.empty()) return Status::Error(failure_);
  return Status::Ok();
}

}  // namespace sr
