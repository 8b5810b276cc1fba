#pragma once
#include <cstddef>
#include <cstdint>

namespace sr {

// The master's last stage: it holds the mix's peaks under a ceiling a little below full scale by turning
// the whole mix down for a moment, so a pile of loud effects comes out quieter, never clipped or bent out
// of shape. The gain drops at once on the sample that would go over and stays down while the sound stays
// near the ceiling and for a short hold after (longer than a low note's period, so a bass wave is not
// squashed cycle by cycle), then glides back. It adds no delay.
class PeakLimiter {
 public:
  // -1 dBFS: the ceiling leaves room for the peaks between samples that a speaker's filter brings out.
  static constexpr float kCeiling = 0.794f;
  static constexpr double kHoldSeconds = 0.03;
  static constexpr double kReleaseSeconds = 0.15;  // time constant of the glide back

  // Limits `frames` interleaved stereo frames in place.
  void Process(float* mix, std::size_t frames);
  // Back to rest: full gain, no hold.
  void Reset();
  float Gain() const { return gain_; }

 private:
  float gain_ = 1.0f;
  std::int64_t holdFrames_ = 0;
};

}  // namespace sr
