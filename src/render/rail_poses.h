#pragma once

#include <vector>

#include "platform/splines/rail_curve.h"

namespace sr {

class RailSpline;

// A rail's poses at the percents its drawing needs, read from the rail in one pass and kept with it, so that
// building its meshes never goes back to the rail: a level's rails are read, then drawn.
class RailPoses {
 public:
  RailPoses() = default;
  // Reads the rail at every percent listed (in any order; a percent listed twice is read once).
  static RailPoses Read(const RailSpline& rail, std::vector<double> percents);

  double Length() const { return length_; }
  // The pose at a percent that was read.
  const RailCurve::Pose& At(double percent) const;
  std::size_t Count() const { return poses_.size(); }

 private:
  double length_ = 0.0;
  std::vector<double> percents_;  // sorted, each once
  std::vector<RailCurve::Pose> poses_;
};

}  // namespace sr
