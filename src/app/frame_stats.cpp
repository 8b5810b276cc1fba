/*
 * Collects one pair of samples per frame and sums them up by nearest-rank percentiles, computed
 * afresh from all samples at each call.
 */
#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sr {

void FrameStats::Add(double workMs, int drawCalls) {
  workMs_.push_back(workMs);
  drawCalls_.push_back(static_cast<double>(drawCalls));
}

int FrameStats::MedianDrawCalls() const { return static_cast<int>(std::lround(Percentile(drawCalls_, 0.5))); }

// Takes a copy because nth_element reorders it. Four samples at 0.5 give rank 2, index 1: the
// second smallest, not an average of the middle two.
double FrameStats::Percentile(std::vector<double> samples, double fraction) {
  if (samples.empty()) return 0.0;
  const auto n = samples.size();
  const auto rank = static_cast<std::size_t>(std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(n)));
  const std::size_t index = rank == 0 ? 0 : std::min(rank - 1, n - 1);
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(index), samples.end());
  return samples[index];
}

std::string FrameStats::Line() const {
  char line[128];
  std::snprintf(line, sizeof line, "frame work: median %.2f ms, p99 %.2f ms, draw calls %d", MedianMs(), P99Ms(),
                MedianDrawCalls());
  return line;
}

}  // namespace sr
