/*
 * Samples a rail at a sorted, duplicate-free list of percents and answers later lookups by binary
 * search. The percents and poses are parallel: index i in both is the same sample.
 */
#include "render/rail_poses.h"

#include <algorithm>

#include "platform/core/assert.h"
#include "platform/splines/rail_spline.h"

namespace sr {

RailPoses RailPoses::Read(const RailSpline& rail, std::vector<double> percents) {
  RailPoses read;
  read.length_ = rail.Length();
  std::sort(percents.begin(), percents.end());
  percents.erase(std::unique(percents.begin(), percents.end()), percents.end());
  read.poses_.reserve(percents.size());
  for (const double percent : percents)
    read.poses_.push_back({rail.EvaluatePosition(percent), rail.EvaluateTangent(percent)});
  read.percents_ = std::move(percents);
  return read;
}

const RailCurve::Pose& RailPoses::At(double percent) const {
  const auto found = std::lower_bound(percents_.begin(), percents_.end(), percent);
  // The match is exact on the double, so a caller must pass the very value it listed: 0.3 does not
  // find 0.1 + 0.2.
  SR_ASSERT(found != percents_.end() && *found == percent,
            "a rail's pose is read before its mesh asks for it");
  return poses_[static_cast<std::size_t>(found - percents_.begin())];
}

}  // namespace sr
