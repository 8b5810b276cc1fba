#pragma once

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <span>

#include "render/mesh_data.h"

namespace sr {

// Builds meshes in code. Every Add* appends one shape, placed by `transform`, into the same mesh, so a
// whole trolley or a stretch of static level geometry becomes a single draw.
// Shapes are centred on the origin and stand along +y unless said otherwise.
class MeshBuilder {
 public:
  MeshBuilder& AddBox(const glm::vec3& size, const glm::vec4& colour,
                      const glm::mat4& transform = glm::mat4(1.0f));
  MeshBuilder& AddCylinder(float radius, float height, int segments, const glm::vec4& colour,
                           const glm::mat4& transform = glm::mat4(1.0f));
  // Base at y = -height / 2, tip at +height / 2.
  MeshBuilder& AddCone(float radius, float height, int segments, const glm::vec4& colour,
                       const glm::mat4& transform = glm::mat4(1.0f));
  MeshBuilder& AddSphere(float radius, int rings, int segments, const glm::vec4& colour,
                         const glm::mat4& transform = glm::mat4(1.0f));
  // `height` is the full length, caps included; it is never less than the diameter.
  MeshBuilder& AddCapsule(float radius, float height, int segments, const glm::vec4& colour,
                          const glm::mat4& transform = glm::mat4(1.0f));
  // A flat quad in the xz plane facing +y.
  MeshBuilder& AddQuad(const glm::vec2& size, const glm::vec4& colour,
                       const glm::mat4& transform = glm::mat4(1.0f));
  // A disc in the xz plane facing +y, colour fading from centre to rim (blob shadows, glows).
  MeshBuilder& AddDisc(float radius, int segments, const glm::vec4& centreColour, const glm::vec4& rimColour,
                       const glm::mat4& transform = glm::mat4(1.0f));

  // A flat ring in the xz plane facing +y between two radii.
  MeshBuilder& AddRing(float innerRadius, float outerRadius, int segments, const glm::vec4& innerColour,
                       const glm::vec4& outerColour, const glm::mat4& transform = glm::mat4(1.0f));

  // Sweeps a closed 2D profile along a polyline. Profile x runs along the path's right side, y along its
  // up side (world up, tilted with the path); list the profile counter-clockwise. Smooth shading suits
  // round profiles, flat shading suits boxy ones. Open ends get flat caps when `capped`.
  MeshBuilder& AddExtrusion(std::span<const glm::vec3> path, std::span<const glm::vec2> profile, bool smooth,
                            bool capped, const glm::vec4& colour,
                            const glm::mat4& transform = glm::mat4(1.0f));
  // A round tube along a polyline, such as a rail bar.
  MeshBuilder& AddTube(std::span<const glm::vec3> path, float radius, int sides, bool capped,
                       const glm::vec4& colour, const glm::mat4& transform = glm::mat4(1.0f));

  // Appends another mesh, placed by `transform`, its colours multiplied by `tint`.
  MeshBuilder& Append(const MeshData& mesh, const glm::mat4& transform = glm::mat4(1.0f),
                      const glm::vec4& tint = glm::vec4(1.0f));

  const MeshData& Data() const { return data_; }
  MeshData Take();  // hands the mesh over and starts an empty one

 private:
  // Sets the placement for the shape being added.
  void Begin(const glm::mat4& transform);
  std::uint32_t Base() const { return static_cast<std::uint32_t>(data_.vertices.size()); }
  void Push(glm::vec3 position, glm::vec3 normal, const glm::vec4& colour);
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
  void Side(float radius, float bottom, float top, int segments, const glm::vec4& colour);
  void Cap(float radius, float y, bool facingUp, int segments, const glm::vec4& colour);
  // A latitude band of a sphere between two polar angles (0 = top).
  void SphereBand(glm::vec3 centre, float radius, float polarFrom, float polarTo, int rings, int segments,
                  const glm::vec4& colour);

  MeshData data_;
  glm::mat4 transform_{1.0f};
  glm::mat3 normalMatrix_{1.0f};
  bool flipWinding_ = false;
};

}  // namespace sr
