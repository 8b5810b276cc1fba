#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sr::test {

// A WAV file as the game's --audio-out writes it: 16-bit stereo at 48 kHz.
struct Wav {
  static constexpr int kRate = 48000;
  int rate = 0, channels = 0, bits = 0;
  std::vector<std::int16_t> samples;  // interleaved stereo

  double Seconds() const { return static_cast<double>(samples.size()) / 2 / kRate; }
  // Root mean square over [from, to) seconds, in dB below full scale.
  double RmsDb(double from, double to) const {
    size_t a = static_cast<size_t>(std::max(0.0, from) * kRate) * 2, b = static_cast<size_t>(to * kRate) * 2;
    b = std::min(b, samples.size());
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    const double rms = b > a ? std::sqrt(sum / static_cast<double>(b - a)) / 32768.0 : 0.0;
    return 20 * std::log10(rms + 1e-12);
  }
  int Peak() const {
    int peak = 0;
    for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
  }
};

// Reads the file, checking that its header's sizes match what it holds.
inline Wav ReadWav(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Wav wav;
  if (bytes.size() < 44) return wav;
  auto u16 = [&](size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
  auto u32 = [&](size_t at) { return static_cast<std::uint32_t>(u16(at) | (u16(at + 2) << 16)); };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(u32(4), bytes.size() - 8);
  EXPECT_EQ(u32(40), bytes.size() - 44);
  wav.channels = u16(22);
  wav.rate = static_cast<int>(u32(24));
  wav.bits = u16(34);
  for (size_t at = 44; at + 1 < bytes.size(); at += 2)
    wav.samples.push_back(static_cast<std::int16_t>(u16(at)));
  return wav;
}

}  // namespace sr::test
