#include "platform/audio/peak_limiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/audio/mixer.h"

namespace {

using sr::PeakLimiter;
constexpr float kCeiling = PeakLimiter::kCeiling;
constexpr std::size_t kHoldFrames =
    static_cast<std::size_t>(PeakLimiter::kHoldSeconds * sr::Mixer::kSampleRate);

// A stereo sine of this amplitude, the same on both sides.
std::vector<float> Sine(float amplitude, std::size_t frames, float hz = 220.0f) {
  std::vector<float> mix(2 * frames);
  for (std::size_t i = 0; i < frames; ++i)
    mix[2 * i] = mix[2 * i + 1] =
        amplitude * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / sr::Mixer::kSampleRate);
  return mix;
}

TEST(PeakLimiter, AMixUpToTheCeilingPassesUntouchedAndOneOverItIsTurnedDownToIt) {
  PeakLimiter limiter;
  std::vector<float> quiet = Sine(0.5f, 4800);
  quiet[200] = kCeiling;  // at the limit itself
  const std::vector<float> before = quiet;
  limiter.Process(quiet.data(), 4800);
  EXPECT_EQ(quiet, before);
  EXPECT_EQ(limiter.Gain(), 1.0f);

  std::vector<float> over(2 * 10, 0.1f);
  over[8] = std::nextafter(kCeiling, 1.0f);  // one step past it, on the left
  limiter.Process(over.data(), 10);
  EXPECT_FLOAT_EQ(over[8], kCeiling);
  EXPECT_LT(over[9], 0.1f) << "the other side is turned down with it, so the sound stays where it was";
  EXPECT_FLOAT_EQ(over[9] / over[8], 0.1f / std::nextafter(kCeiling, 1.0f));
  EXPECT_FLOAT_EQ(over[6], 0.1f) << "nothing before the loud sample changes";
}

TEST(PeakLimiter, ALoudSoundIsHeldUnderTheCeilingInItsOwnShape) {
  PeakLimiter limiter;
  std::vector<float> loud = Sine(2.0f, 9600);
  const std::vector<float> before = loud;
  limiter.Process(loud.data(), 9600);
  float peak = 0;
  for (float s : loud) peak = std::max(peak, std::abs(s));
  EXPECT_LE(peak, kCeiling);
  EXPECT_GT(peak, kCeiling * 0.999f);
  // Past its first peak the wave is only scaled, not flattened: the gain stays put from cycle to cycle
  // (to within the little that one cycle's samples reach higher than another's).
  for (std::size_t i = 2 * 1000; i < loud.size(); i += 2)
    if (std::abs(before[i]) > 0.1f) {
      ASSERT_NEAR(loud[i] / before[i], kCeiling / 2.0f, 1e-3f * kCeiling / 2.0f) << i / 2;
    }
}

TEST(PeakLimiter, TheGainIsHeldAMomentAfterTheLoudPartThenGlidesBack) {
  PeakLimiter limiter;
  std::vector<float> burst(2 * 10, 0.0f);
  burst[0] = burst[1] = 2 * kCeiling;
  limiter.Process(burst.data(), 10);
  EXPECT_FLOAT_EQ(limiter.Gain(), 0.5f);

  std::vector<float> quiet(2 * kHoldFrames, 0.1f);
  limiter.Process(quiet.data(), kHoldFrames - 10);  // the hold counts from the loud sample
  EXPECT_FLOAT_EQ(limiter.Gain(), 0.5f) << "held to the end of the hold";
  EXPECT_FLOAT_EQ(quiet[2 * (kHoldFrames - 11)], 0.05f);
  limiter.Process(quiet.data(), 2);
  EXPECT_GT(limiter.Gain(), 0.5f) << "then on its way back";

  // One time constant of the glide takes it most of the way, a few to full gain.
  const std::size_t release = static_cast<std::size_t>(PeakLimiter::kReleaseSeconds * sr::Mixer::kSampleRate);
  std::vector<float> longer(2 * 8 * release, 0.1f);
  limiter.Process(longer.data(), release);
  EXPECT_NEAR(limiter.Gain(), 1.0f - 0.5f / std::exp(1.0f), 0.01f);
  limiter.Process(longer.data(), 7 * release);
  EXPECT_EQ(limiter.Gain(), 1.0f);

  limiter.Process(burst.data(), 1);
  limiter.Reset();
  EXPECT_EQ(limiter.Gain(), 1.0f);
  std::vector<float> after(2 * 4, 0.3f);
  limiter.Process(after.data(), 4);
  EXPECT_EQ(after, std::vector<float>(2 * 4, 0.3f)) << "a reset limiter holds nothing back";
}

TEST(PeakLimiter, ASampleThatIsNotANumberLeavesTheGainAlone) {
  PeakLimiter limiter;
  std::vector<float> mix(2 * 4, 0.2f);
  mix[2] = std::numeric_limits<float>::quiet_NaN();
  limiter.Process(mix.data(), 4);
  EXPECT_EQ(limiter.Gain(), 1.0f);
  EXPECT_FLOAT_EQ(mix[6], 0.2f);
}

}  // namespace
