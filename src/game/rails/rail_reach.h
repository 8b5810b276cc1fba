#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/splines/rail_spline.h"

// Where a rail is laid along the track, which runs towards +z: its start, its end and the stretches where it
// breaks (each from where it breaks to where it is laid again). What rivals look out for and lessons teach.
struct RailReach {
  bool laid = false;  // a rail of no length is laid nowhere
  float startZ = 0.0f, endZ = 0.0f;
  std::vector<glm::vec2> gapsZ;

  static RailReach Of(const sr::RailSpline& rail);
};
