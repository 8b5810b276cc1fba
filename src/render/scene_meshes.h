#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string_view>

#include "platform/appearance/appearance.h"
#include "render/mesh.h"
#include "render/mesh_data.h"

namespace sr {

// The level's props, built in code once per drawer. Shapes stand on their entity's origin, facing +z.
// Paint that a racer's colour should tint is white; everything else keeps its own colour.
class SceneMeshes {
 public:
  SceneMeshes();  // needs a current GL context

  const Mesh& Trolley() const { return trolley_; }
  // The rider in a named pose ("Ride", "Teeter", "RaiseHands", "Die"); unknown poses ride. The body is
  // ink; the cap is white for the racer's paint to tint.
  enum class RiderPart { Body, Cap };
  const Mesh& Rider(std::string_view pose, RiderPart part = RiderPart::Body) const;
  const Mesh& Brick() const { return brick_; }
  const Mesh& Wall() const { return wall_; }
  const Mesh& NitroCan() const { return nitroCan_; }
  const Mesh& Chevrons() const { return chevrons_; }
  const Mesh& FinishArch() const { return finishArch_; }
  const Mesh& BufferStop() const { return bufferStop_; }
  const Mesh& WarningSign() const { return warningSign_; }

  static MeshData BuildRider(std::string_view pose, RiderPart part = RiderPart::Body);

 private:
  Mesh trolley_;
  struct RiderMeshes {
    Mesh body;
    Mesh cap;
  };
  std::array<RiderMeshes, 4> riders_;
  Mesh brick_;
  Mesh wall_;
  Mesh nitroCan_;
  Mesh chevrons_;
  Mesh finishArch_;
  Mesh bufferStop_;
  Mesh warningSign_;
};

// The box a prop's mesh fills at size 1, around its entity's origin, for checks of what the player sees that
// need no GL. Empty for what is drawn from other parts (racers) or not at all.
struct MeshBounds {
  glm::vec3 min{0.0f}, max{0.0f};
  bool empty = true;
};
MeshBounds PropMeshBounds(MeshKind kind);

// A translation with an optional scale; the drawers place most things this way.
glm::mat4 PlaceAt(const glm::vec3& at, const glm::vec3& scale = glm::vec3(1.0f));
// Turns a shape built along +y onto the segment from `a` to `b`, centred between them.
glm::mat4 AlongSegment(const glm::vec3& a, const glm::vec3& b);

}  // namespace sr
