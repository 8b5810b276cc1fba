/*
 * Checks the percentile rule of FrameStats and the text of its report, before and after GPU times
 * and a renderer name are given.
 */
#include "app/hosts/frame_stats.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

TEST(FrameStats, PercentilesUseTheNearestRank) {
  struct Case {
    std::vector<double> samples;
    double fraction;
    double expected;
  };
  const std::vector<Case> cases = {
      {{}, 0.5, 0.0},
      {{7.0}, 0.99, 7.0},
      {{4.0, 1.0, 3.0, 2.0}, 0.5, 2.0},
      {{5.0, 1.0, 3.0}, 0.5, 3.0},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.99, 10.0},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.0, 1.0},
  };
  // The rank is fraction times count, rounded up and at least 1: half of three samples is 1.5, so
  // the second smallest, 3.0. No samples give 0.
  for (const Case& c : cases) EXPECT_EQ(FrameStats::Percentile(c.samples, c.fraction), c.expected);
}

TEST(FrameStats, LineShowsIntervalsRateLateFramesWorkSwapGpuQualityAndRenderer) {
  FrameStats stats;
  // 100 frames 0.1 .. 10 ms apart, and one stall: it shows in the tail and the count, not the median.
  for (int i = 1; i <= 100; ++i)
    stats.Add({i * 0.1, 2.0, i * 0.05, i < 90 ? 12 : 40, 0.75f, AntiAliasing::Multisample});
  // The intervals sum to 505 + 495 = 1000 ms, hence 101.0/s; p95 has rank 95.95, so the 96th, 9.6
  // ms. Scale and anti-aliasing are this last frame's.
  stats.Add({495.0, 3.0, 480.0, 12, 0.5f, AntiAliasing::EdgeFilter});
  EXPECT_EQ(
      stats.Line(),
      "frames: 101 in 1.00 s at 101.0/s, interval median 5.10 ms, p95 9.60 ms, p99 10.00 ms, max 495.00 "
      "ms, over 33 ms 1; work median 2.00 ms, swap median 2.55 ms, gpu not timed; draw calls 12; render "
      "scale 0.50, anti-aliasing edge filter; renderer unknown");
  for (const double ms : {3.0, 1.0, 2.0}) stats.AddGpuTime(ms);
  stats.SetRenderer("llvmpipe (LLVM 15.0.6, 256 bits)");
  const std::string line = stats.Line();
  EXPECT_NE(line.find("swap median 2.55 ms, gpu median 2.00 ms; draw calls"), std::string::npos) << line;
  EXPECT_NE(line.find("; renderer llvmpipe (LLVM 15.0.6, 256 bits)"), std::string::npos) << line;
}

}  // namespace
}  // namespace sr
