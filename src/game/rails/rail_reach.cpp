/*
 * Samples a rail's ends and gaps as z positions.
 */
#include "game/rails/rail_reach.h"

RailReach RailReach::Of(const sr::RailSpline& rail) {
  RailReach reach;
  if (rail.Length() <= 0) return reach;
  const double length = rail.Length();
  reach.laid = true;
  reach.startZ = rail.EvaluatePosition(0.0).z;
  reach.endZ = rail.EvaluatePosition(1.0).z;
  // Gaps are distances along the rail: 30 to 40 on a length of 200 becomes 0.15 to 0.2.
  for (const glm::vec2& gap : rail.gaps)
    reach.gapsZ.push_back({rail.EvaluatePosition(gap.x / length).z, rail.EvaluatePosition(gap.y / length).z});
  return reach;
}
