#include "platform/analytics/upload_backoff.h"

#include <algorithm>
#include <cmath>

namespace sr {

UploadBackoff::UploadBackoff(double firstSeconds, double lastSeconds)
    : UploadBackoff(firstSeconds, lastSeconds, std::random_device{}()) {}

UploadBackoff::UploadBackoff(double firstSeconds, double lastSeconds, std::uint32_t seed)
    : first_(firstSeconds), last_(std::max(firstSeconds, lastSeconds)), jitter_(seed) {}

double UploadBackoff::NextDelay() {
  // The step is twice the first delay after one failure and doubles up to the last delay; the wait is drawn
  // from its upper half.
  const double step = std::min(last_, 2 * first_ * std::ldexp(1.0, std::min(failures_, 60)));
  ++failures_;
  const double unit = std::uniform_real_distribution<double>(0.0, 1.0)(jitter_);
  return std::clamp(step / 2 + unit * step / 2, first_, last_);
}

double UploadBackoff::DelayAsked(double seconds) {
  ++failures_;
  return std::clamp(seconds, first_, last_);
}

}  // namespace sr
