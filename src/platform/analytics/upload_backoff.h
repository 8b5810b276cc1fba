#pragma once

#include <cstdint>
#include <random>

namespace sr {

// How long a failed send waits before the next try: doubling from the first delay up to the last, each wait
// drawn at random from the upper half of its step, so that the phones that lost the collector together do
// not all come back in the same second. Its randomness is its own: the game's seeded generator, and with it
// every replayed race, never sees it.
class UploadBackoff {
 public:
  UploadBackoff(double firstSeconds, double lastSeconds);
  UploadBackoff(double firstSeconds, double lastSeconds, std::uint32_t seed);

  // The wait after one more failure, from firstSeconds to lastSeconds.
  double NextDelay();
  // The wait after a failure whose answer asked for `seconds` (Retry-After), within the same bounds.
  double DelayAsked(double seconds);
  // A send went through: the next failure waits the first delay again.
  void Reset() { failures_ = 0; }
  int Failures() const { return failures_; }

 private:
  double first_;
  double last_;
  int failures_ = 0;
  std::minstd_rand jitter_;
};

}  // namespace sr
