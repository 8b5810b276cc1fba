#pragma once

#include <glm/vec3.hpp>

#include "render/mesh_data.h"

namespace sr {

// Triangles uploaded to the GPU: a vertex array with position, normal and colour, and 32-bit indices.
// Needs a current GL context to create and to destroy.
class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(const MeshData& data);
  ~Mesh();
  Mesh(Mesh&& other) noexcept;
  Mesh& operator=(Mesh&& other) noexcept;
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  bool Valid() const { return indexCount_ > 0; }
  int IndexCount() const { return indexCount_; }
  glm::vec3 BoundsMin() const { return boundsMin_; }
  glm::vec3 BoundsMax() const { return boundsMax_; }

  // For the renderers: the vertex array, with attributes 0 (position), 1 (normal), 2 (colour).
  unsigned VertexArray() const { return vao_; }

 private:
  void Release();

  unsigned vao_ = 0;
  unsigned vbo_ = 0;
  unsigned ibo_ = 0;
  int indexCount_ = 0;
  glm::vec3 boundsMin_{0.0f};
  glm::vec3 boundsMax_{0.0f};
};

}  // namespace sr
