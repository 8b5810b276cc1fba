/*
 * Collects the cost of each frame and reduces it to medians, percentiles and a one-line summary.
 * Samples are kept whole and ranked only when a figure is asked for. GPU times have a list of
 * their own, so their number may differ from the frame count.
 */
#include "app/hosts/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sr {

void FrameStats::Add(const FrameSample& sample) {
  interval_.push_back(sample.intervalMs);
  work_.push_back(sample.workMs);
  swap_.push_back(sample.swapMs);
  drawCalls_.push_back(static_cast<double>(sample.drawCalls));
  totalIntervalMs_ += sample.intervalMs;
  if (sample.intervalMs > kLateFrameMs) ++lateFrames_;
  lastRenderScale_ = sample.renderScale;
  lastAntiAliasing_ = sample.antiAliasing;
}

void FrameStats::AddGpuTime(double ms) { gpu_.push_back(ms); }

double FrameStats::FramesPerSecond() const {
  // 120 frames over 2000 ms give 60; the test avoids dividing by zero before any time has passed.
  return totalIntervalMs_ > 0.0 ? 1000.0 * static_cast<double>(Count()) / totalIntervalMs_ : 0.0;
}

int FrameStats::MedianDrawCalls() const { return static_cast<int>(std::lround(Percentile(drawCalls_, 0.5))); }

// Takes a copy because nth_element reorders it, and the stored samples stay in arrival order.
double FrameStats::Percentile(std::vector<double> samples, double fraction) {
  if (samples.empty()) return 0.0;
  const auto n = samples.size();
  // With 4 samples, 0.5 gives rank 2 (index 1) and 0.99 gives rank 4 (index 3); a fraction of 0
  // falls back to index 0.
  const auto rank =
      static_cast<std::size_t>(std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(n)));
  const std::size_t index = rank == 0 ? 0 : std::min(rank - 1, n - 1);
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(index), samples.end());
  return samples[index];
}

std::string FrameStats::Line() const {
  char gpu[48] = "gpu not timed";
  if (GpuTimed()) std::snprintf(gpu, sizeof gpu, "gpu median %.2f ms", GpuMedianMs());
  char line[320];
  std::snprintf(
      line, sizeof line,
      "frames: %zu in %.2f s at %.1f/s, interval median %.2f ms, p95 %.2f ms, p99 %.2f ms, max %.2f ms, "
      "over %.0f ms %zu; work median %.2f ms, swap median %.2f ms, %s; draw calls %d; render scale "
      "%.2f, anti-aliasing %s; renderer ",
      Count(), totalIntervalMs_ / 1000.0, FramesPerSecond(), IntervalMedianMs(), IntervalP95Ms(),
      IntervalP99Ms(), IntervalMaxMs(), kLateFrameMs, LateFrames(), WorkMedianMs(), SwapMedianMs(), gpu,
      MedianDrawCalls(), static_cast<double>(lastRenderScale_), AntiAliasingName(lastAntiAliasing_));
  // The name is appended outside the fixed buffer, so its length cannot cut it short.
  return line + (renderer_.empty() ? std::string("unknown") : renderer_);
}

}  // namespace sr
