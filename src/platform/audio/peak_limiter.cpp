#include "platform/audio/peak_limiter.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/mixer.h"

namespace sr {

namespace {
constexpr std::int64_t kHoldFrames =
    static_cast<std::int64_t>(PeakLimiter::kHoldSeconds * Mixer::kSampleRate);
const float kReleasePerFrame =
    static_cast<float>(1.0 - std::exp(-1.0 / (PeakLimiter::kReleaseSeconds * Mixer::kSampleRate)));
// Within about 1 dB of the ceiling a sound is still loud.
constexpr float kNearCeiling = 0.9f;
// Closer than this to full gain is full gain (a step of 0.01 dB, not heard): the glide would otherwise
// creep on for ever.
constexpr float kAtRest = 0.999f;

// In eight lanes side by side, which the compiler makes vector code of, as the mixer's own loops.
float LoudestSample(const float* __restrict mix, std::size_t count) {
  constexpr std::size_t kLanes = 8;
  float lanes[kLanes] = {};
  std::size_t i = 0;
  for (; i + kLanes <= count; i += kLanes)
    for (std::size_t k = 0; k < kLanes; ++k) {
      const float x = std::abs(mix[i + k]);
      lanes[k] = lanes[k] > x ? lanes[k] : x;
    }
  float loudest = 0.0f;
  for (; i < count; ++i) loudest = std::max(loudest, std::abs(mix[i]));
  for (float lane : lanes) loudest = std::max(loudest, lane);
  return loudest;
}
}  // namespace

void PeakLimiter::Process(float* mix, std::size_t frames) {
  // Nearly always the limiter is at rest and the block well under the ceiling: nothing to do.
  if (gain_ == 1.0f && LoudestSample(mix, 2 * frames) <= kCeiling) return;
  for (std::size_t i = 0; i < frames; ++i) {
    float& left = mix[2 * i];
    float& right = mix[2 * i + 1];
    const float peak = std::max(std::abs(left), std::abs(right));
    const float level = peak * gain_;
    if (level > kCeiling) {
      gain_ = kCeiling / peak;
      holdFrames_ = kHoldFrames;
    } else if (level > kCeiling * kNearCeiling) {
      // A sound that stays loud keeps the gain where it is, every cycle of it.
      holdFrames_ = kHoldFrames;
    } else if (holdFrames_ > 0) {
      --holdFrames_;
    } else if (gain_ < 1.0f) {
      gain_ += (1.0f - gain_) * kReleasePerFrame;
      if (gain_ > kAtRest) gain_ = 1.0f;
    }
    // The division's rounding may land a hair over the ceiling, a step of the glide a little more.
    left = std::clamp(left * gain_, -kCeiling, kCeiling);
    right = std::clamp(right * gain_, -kCeiling, kCeiling);
  }
}

void PeakLimiter::Reset() {
  gain_ = 1.0f;
  holdFrames_ = 0;
}

}  // namespace sr
