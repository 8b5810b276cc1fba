#pragma once

#include <vector>

#include "render/mesh_data.h"
#include "render/rail_poses.h"

namespace sr {

// The look of one rail, built from its curve: two steel bars whose tops run along the curve, sleepers
// under them and posts down to the ground wherever the rail runs above it.
struct RailMeshSettings {
  float gauge = 0.55f;         // half the distance between the bars
  float sampleSpacing = 2.0f;  // metres between points of the bars
  float sleeperSpacing = 1.1f;
  float supportSpacing = 8.0f;
  float groundY = 0.0f;
  // The stretch to build, in metres along the rail; a negative end means to the rail's end. Stretches
  // that meet share the bars' end points, so pieces built one after another join without a seam.
  double from = 0.0;
  double to = -1.0;
  // Fewer points, half the sleepers and plainer posts, for stretches seen from far away.
  bool coarse = false;
};

// The percents at which the stretch `settings` names reads a rail of `length`: what RailPoses must hold
// for BuildRailMesh.
std::vector<double> RailMeshPercents(double length, const RailMeshSettings& settings);
MeshData BuildRailMesh(const RailPoses& poses, const RailMeshSettings& settings);

// The lowest height the rail's curve reaches, sampled every `sampleSpacing` metres at the percents listed
// here.
std::vector<double> LowestHeightPercents(double length, float sampleSpacing = 1.0f);
float LowestRailHeight(const RailPoses& poses, float sampleSpacing = 1.0f);

}  // namespace sr
