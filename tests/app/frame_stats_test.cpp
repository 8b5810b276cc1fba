/*
 * Checks FrameStats on hand-made samples: its nearest-rank percentile, and the summary line built
 * from the frames added to it.
 */
#include <gtest/gtest.h>

#include "app/frame_stats.h"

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
  for (const Case& c : cases) EXPECT_EQ(FrameStats::Percentile(c.samples, c.fraction), c.expected);
}

TEST(FrameStats, LineShowsMedianTailAndDrawCalls) {
  FrameStats stats;
  // With the stall there are 101 samples: the median is the 51st, 5.1 ms, and p99 has rank 99.99,
  // rounded up to the 100th, 10.0 ms.
  for (int i = 1; i <= 100; ++i) stats.Add(i * 0.1, i < 90 ? 12 : 40);
  stats.Add(250.0, 12);  // one stall shows in the tail, not in the median
  EXPECT_EQ(stats.Line(), "frame work: median 5.10 ms, p99 10.00 ms, draw calls 12");
}

}  // namespace
}  // namespace sr
