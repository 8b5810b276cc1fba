#pragma once

#include "render/mesh_data.h"

namespace sr {

class RailSpline;

// The look of one rail, built from its curve: two steel bars whose tops run along the curve, sleepers
// under them and posts down to the ground wherever the rail runs above it.
struct RailMeshSettings {
  float gauge = 0.55f;            // half the distance between the bars
  float sampleSpacing = 1.0f;     // metres between points of the bars
  float sleeperSpacing = 1.1f;
  float supportSpacing = 8.0f;
  float groundY = 0.0f;
};

MeshData BuildRailMesh(const RailSpline& rail, const RailMeshSettings& settings);

// The lowest height the rail's curve reaches, sampled as the mesh samples it.
float LowestRailHeight(const RailSpline& rail, float sampleSpacing = 1.0f);

}  // namespace sr
