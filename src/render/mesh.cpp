/*
 * Copies a CPU mesh once into static GPU buffers tied together by one vertex array, and keeps its
 * bounding box and index count. The object owns the three GL names: moves hand them over, and
 * Release deletes them. A zero name means nothing is owned, which is the state of a default-built,
 * empty or moved-from mesh.
 */
#include "render/mesh.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <glm/common.hpp>
#include <utility>

namespace sr {

Mesh::Mesh(const MeshData& data) {
  // Emptiness is judged by the indices, so data that has indices must have vertices too, as the
  // first one seeds the bounds.
  if (data.Empty()) return;
  boundsMin_ = boundsMax_ = data.vertices.front().position;
  for (const Vertex& v : data.vertices) {
    boundsMin_ = glm::min(boundsMin_, v.position);
    boundsMax_ = glm::max(boundsMax_, v.position);
  }
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  // Bound before the rest because the vertex array records the index buffer and the attribute
  // layouts set below.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  constexpr GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, colour)));
  // Unbinding keeps a later index buffer bind elsewhere from replacing the one recorded here.
  glBindVertexArray(0);
  indexCount_ = static_cast<int>(data.indices.size());
}

Mesh::~Mesh() { Release(); }

Mesh::Mesh(Mesh&& other) noexcept
    : vao_(std::exchange(other.vao_, 0)),
      vbo_(std::exchange(other.vbo_, 0)),
      ibo_(std::exchange(other.ibo_, 0)),
      indexCount_(std::exchange(other.indexCount_, 0)),
      boundsMin_(other.boundsMin_),
      boundsMax_(other.boundsMax_) {}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
  if (this != &other) {
    // Frees the names held so far before they are overwritten; the self-check above stops this
    // from deleting the very buffers being moved.
    Release();
    vao_ = std::exchange(other.vao_, 0);
    vbo_ = std::exchange(other.vbo_, 0);
    ibo_ = std::exchange(other.ibo_, 0);
    indexCount_ = std::exchange(other.indexCount_, 0);
    boundsMin_ = other.boundsMin_;
    boundsMax_ = other.boundsMax_;
  }
  return *this;
}

void Mesh::Release() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  vao_ = vbo_ = ibo_ = 0;
  indexCount_ = 0;
}

}  // namespace sr
