/*
 * Generates primitive shapes, sweeps and copies of other meshes into one growing vertex and index
 * list. A shape first calls Begin, which stores the transform, normal matrix and winding flag that
 * Push and Triangle then apply, so the shape code works purely in local space. It notes Base()
 * before pushing vertices and offsets its indices by that, which lets shapes share one list. Side,
 * Cap and SphereBand are pieces reused by several shapes and rely on their caller having called
 * Begin. Take hands over the result and leaves the builder ready for another mesh.
 */
#include "render/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <utility>

namespace sr {

namespace {

constexpr float kTau = glm::two_pi<float>();

// Angle 0 lies on +x and a quarter turn on +z. The index orders of the round shapes depend on this
// direction.
glm::vec3 Ring(float radius, float angle, float y) {
  return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

}  // namespace

void MeshBuilder::Begin(const glm::mat4& transform) {
  transform_ = transform;
  // The inverse transpose keeps normals perpendicular under uneven scaling. With x scaled by 2,
  // the normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the surface direction (1,
  // -1, 0), which becomes (2, -1, 0).
  normalMatrix_ = glm::transpose(glm::inverse(glm::mat3(transform)));
  // A mirroring transform turns every triangle inside out unless the winding flips with it.
  flipWinding_ = glm::determinant(glm::mat3(transform)) < 0.0f;
}

// Normals may come in at any length, since they are normalised after the transform. One that ends
// up with almost no length becomes +y instead of being divided by zero.
void MeshBuilder::Push(glm::vec3 position, glm::vec3 normal, const glm::vec4& colour) {
  Vertex v;
  v.position = glm::vec3(transform_ * glm::vec4(position, 1.0f));
  const glm::vec3 n = normalMatrix_ * normal;
  const float length = glm::length(n);
  v.normal = length > 1e-12f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
  v.colour = colour;
  data_.vertices.push_back(v);
}

// Callers list corners counter-clockwise as seen from outside in local space; the swap for
// mirrored transforms happens here alone, so no shape needs to handle it.
void MeshBuilder::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  if (flipWinding_) std::swap(b, c);
  data_.indices.insert(data_.indices.end(), {a, b, c});
}

// Corners go around the outline, not in strip order; the two triangles share the diagonal a to c.
void MeshBuilder::Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  Triangle(a, b, c);
  Triangle(a, c, d);
}

MeshBuilder& MeshBuilder::AddBox(const glm::vec3& size, const glm::vec4& colour, const glm::mat4& transform) {
  Begin(transform);
  const glm::vec3 half = size * 0.5f;
  // Each face: outward normal n and two edge directions with cross(u, v) == n.
  static constexpr glm::vec3 kFaces[6][3] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const auto& face : kFaces) {
    const glm::vec3 n = face[0], u = face[1], v = face[2];
    // Four vertices of its own per face, 24 in all, so each face keeps its flat normal and the
    // edges stay hard. For size (2, 4, 6), the first corner of the +x face is (1, -1, -1) * (1, 2,
    // 3) = (1, -2, -3).
    const std::uint32_t base = Base();
    Push((n - u - v) * half, n, colour);
    Push((n + u - v) * half, n, colour);
    Push((n + u + v) * half, n, colour);
    Push((n - u + v) * half, n, colour);
    Quad(base, base + 1, base + 2, base + 3);
  }
  return *this;
}

// Open cylinder wall, made of a bottom and top vertex per column. The first column is repeated at
// the full turn so the last quad needs no wrap-around: 8 segments give 9 columns, 18 vertices and
// 8 quads.
void MeshBuilder::Side(float radius, float bottom, float top, int segments, const glm::vec4& colour) {
  const std::uint32_t base = Base();
  for (int i = 0; i <= segments; ++i) {
    const float angle = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const glm::vec3 normal = Ring(1.0f, angle, 0.0f);
    Push(Ring(radius, angle, bottom), normal, colour);
    Push(Ring(radius, angle, top), normal, colour);
  }
  for (int i = 0; i < segments; ++i) {
    const std::uint32_t b0 = base + static_cast<std::uint32_t>(i) * 2;
    Quad(b0, b0 + 1, b0 + 3, b0 + 2);
  }
}

// A fan around a centre vertex. It has its own rim vertices because the wall's normals point
// sideways while these point along y.
void MeshBuilder::Cap(float radius, float y, bool facingUp, int segments, const glm::vec4& colour) {
  const glm::vec3 normal(0.0f, facingUp ? 1.0f : -1.0f, 0.0f);
  const std::uint32_t centre = Base();
  Push({0.0f, y, 0.0f}, normal, colour);
  for (int i = 0; i <= segments; ++i)
    Push(Ring(radius, kTau * static_cast<float>(i) / static_cast<float>(segments), y), normal, colour);
  // Rim vertices start at centre + 1, and angles run from +x towards +z, which is clockwise seen
  // from above; the upward cap therefore takes the later rim vertex first.
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
    if (facingUp)
      Triangle(centre, centre + i + 2, centre + i + 1);
    else
      Triangle(centre, centre + i + 1, centre + i + 2);
  }
}

MeshBuilder& MeshBuilder::AddCylinder(float radius, float height, int segments, const glm::vec4& colour,
                                      const glm::mat4& transform) {
  Begin(transform);
  // Fewer than three segments would enclose no volume, and zero would divide by zero in the angle
  // steps.
  segments = std::max(segments, 3);
  Side(radius, -height * 0.5f, height * 0.5f, segments, colour);
  Cap(radius, height * 0.5f, true, segments, colour);
  Cap(radius, -height * 0.5f, false, segments, colour);
  return *this;
}

MeshBuilder& MeshBuilder::AddCone(float radius, float height, int segments, const glm::vec4& colour,
                                  const glm::mat4& transform) {
  Begin(transform);
  segments = std::max(segments, 3);
  const float bottom = -height * 0.5f;
  const std::uint32_t base = Base();
  for (int i = 0; i < segments; ++i) {
    const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
    // The slant normal leans up by the cone's opening; the tip gets the mid-angle normal of its wedge.
    const auto slant = [&](float a) { return glm::vec3(height * std::cos(a), radius, height * std::sin(a)); };
    // The slant normal is at right angles to the slope and is left for Push to normalise. With
    // radius 3 and height 4 it is 4 outwards and 3 up, against a slope of 3 inwards and 4 up: -12
    // + 12 = 0.
    Push(Ring(radius, a0, bottom), slant(a0), colour);
    // Each wedge has a separate tip vertex, because a single shared one could hold just one normal
    // for all directions.
    Push({0.0f, -bottom, 0.0f}, slant((a0 + a1) * 0.5f), colour);
    Push(Ring(radius, a1, bottom), slant(a1), colour);
    const std::uint32_t v = base + static_cast<std::uint32_t>(i) * 3;
    Triangle(v, v + 1, v + 2);
  }
  Cap(radius, bottom, false, segments, colour);
  return *this;
}

// Builds a grid of rings + 1 rows by segments + 1 columns, the last column repeating the first at
// the seam. Callers must give at least one ring and one segment, as both are divisors.
void MeshBuilder::SphereBand(glm::vec3 centre, float radius, float polarFrom, float polarTo, int rings,
                             int segments, const glm::vec4& colour) {
  const std::uint32_t base = Base();
  const auto columns = static_cast<std::uint32_t>(segments + 1);
  for (int r = 0; r <= rings; ++r) {
    const float polar = polarFrom + (polarTo - polarFrom) * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s <= segments; ++s) {
      const float azimuth = kTau * static_cast<float>(s) / static_cast<float>(segments);
      const glm::vec3 n(std::sin(polar) * std::cos(azimuth), std::cos(polar),
                        std::sin(polar) * std::sin(azimuth));
      Push(centre + n * radius, n, colour);
    }
  }
  // A band that ends at the equator touches no pole there, so that row keeps both triangles of
  // every quad.
  const bool topPole = polarFrom <= 0.0f, bottomPole = polarTo >= glm::pi<float>();
  for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      // Rows run from top to bottom, so the lower row is one full row of columns further on. A
      // sphere with 2 rings and 3 segments has 12 vertices and 6 triangles: three around each
      // pole.
      const std::uint32_t upper0 = base + r * columns + s, upper1 = upper0 + 1;
      const std::uint32_t lower0 = upper0 + columns, lower1 = lower0 + 1;
      // At a pole one triangle of the quad collapses to a line; leave it out.
      if (!(topPole && r == 0)) Triangle(lower0, upper0, upper1);
      if (!(bottomPole && r + 1 == static_cast<std::uint32_t>(rings))) Triangle(lower0, upper1, lower1);
    }
  }
}

MeshBuilder& MeshBuilder::AddSphere(float radius, int rings, int segments, const glm::vec4& colour,
                                    const glm::mat4& transform) {
  Begin(transform);
  // Two rings are the minimum: with one, the single row would touch both poles and lose both
  // triangles of every quad.
  SphereBand(glm::vec3(0.0f), radius, 0.0f, glm::pi<float>(), std::max(rings, 2), std::max(segments, 3),
             colour);
  return *this;
}

MeshBuilder& MeshBuilder::AddCapsule(float radius, float height, int segments, const glm::vec4& colour,
                                     const glm::mat4& transform) {
  Begin(transform);
  segments = std::max(segments, 3);
  // A hemisphere spans a quarter turn from pole to equator, so a quarter of the segments gives
  // steps of about equal angle both ways: 16 segments give 4 rings, each step 22.5 degrees.
  const int rings = std::max(segments / 4, 2);
  // Half the length of the straight part. Radius 1 and height 5 give 1.5, so the ends reach 2.5;
  // height 1 gives 0, which leaves a plain sphere and no wall.
  const float straight = std::max(height - 2.0f * radius, 0.0f) * 0.5f;
  const float halfPi = glm::half_pi<float>();
  SphereBand({0.0f, straight, 0.0f}, radius, 0.0f, halfPi, rings, segments, colour);
  if (straight > 0.0f) Side(radius, -straight, straight, segments, colour);
  SphereBand({0.0f, -straight, 0.0f}, radius, halfPi, glm::pi<float>(), rings, segments, colour);
  return *this;
}

MeshBuilder& MeshBuilder::AddQuad(const glm::vec2& size, const glm::vec4& colour,
                                  const glm::mat4& transform) {
  Begin(transform);
  // The second component of size is the extent along z.
  const float x = size.x * 0.5f, z = size.y * 0.5f;
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  const std::uint32_t base = Base();
  Push({-x, 0.0f, -z}, up, colour);
  Push({-x, 0.0f, z}, up, colour);
  Push({x, 0.0f, z}, up, colour);
  Push({x, 0.0f, -z}, up, colour);
  Quad(base, base + 1, base + 2, base + 3);
  return *this;
}

MeshBuilder& MeshBuilder::AddDisc(float radius, int segments, const glm::vec4& centreColour,
                                  const glm::vec4& rimColour, const glm::mat4& transform) {
  // Same fan as an upward Cap, but with separate colours for centre and rim, which interpolation
  // blends across each triangle.
  Begin(transform);
  segments = std::max(segments, 3);
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  const std::uint32_t centre = Base();
  Push(glm::vec3(0.0f), up, centreColour);
  for (int i = 0; i <= segments; ++i)
    Push(Ring(radius, kTau * static_cast<float>(i) / static_cast<float>(segments), 0.0f), up, rimColour);
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i)
    Triangle(centre, centre + i + 2, centre + i + 1);
  return *this;
}

MeshBuilder& MeshBuilder::AddRing(float innerRadius, float outerRadius, int segments,
                                  const glm::vec4& innerColour, const glm::vec4& outerColour,
                                  const glm::mat4& transform) {
  Begin(transform);
  segments = std::max(segments, 3);
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  const std::uint32_t base = Base();
  for (int i = 0; i <= segments; ++i) {
    const float angle = kTau * static_cast<float>(i) / static_cast<float>(segments);
    Push(Ring(innerRadius, angle, 0.0f), up, innerColour);
    Push(Ring(outerRadius, angle, 0.0f), up, outerColour);
  }
  // Vertices alternate inner and outer. The order here faces +y only while innerRadius is the
  // smaller of the two.
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
    const std::uint32_t inner = base + i * 2;
    Quad(inner, inner + 2, inner + 3, inner + 1);
  }
  return *this;
}

MeshBuilder& MeshBuilder::AddExtrusion(std::span<const glm::vec3> path, std::span<const glm::vec2> profile,
                                       bool smooth, bool capped, const glm::vec4& colour,
                                       const glm::mat4& transform) {
  // A path without a segment or a profile without an area adds nothing, and the chain of calls
  // goes on.
  if (path.size() < 2 || profile.size() < 3) return *this;
  Begin(transform);

  // One frame per path point: the tangent averages the neighbouring segments so joints stay closed.
  const std::size_t count = path.size();
  std::vector<glm::vec3> tangents(count), rights(count), ups(count);
  glm::vec3 lastRight(1.0f, 0.0f, 0.0f);
  for (std::size_t i = 0; i < count; ++i) {
    const glm::vec3 in = i > 0 ? path[i] - path[i - 1] : glm::vec3(0.0f);
    const glm::vec3 out = i + 1 < count ? path[i + 1] - path[i] : glm::vec3(0.0f);
    // Summing unit directions gives both neighbours equal weight whatever their lengths: a turn
    // from +x to +z gets the tangent (0.71, 0, 0.71). Ends and repeated points contribute zero; if
    // nothing is left, as in an exact reversal, +z stands in.
    glm::vec3 tangent = (glm::length(in) > 0.0f ? glm::normalize(in) : in) +
                        (glm::length(out) > 0.0f ? glm::normalize(out) : out);
    tangent = glm::length(tangent) > 1e-6f ? glm::normalize(tangent) : glm::vec3(0.0f, 0.0f, 1.0f);
    // For a path along +z this gives right = +x and up = +y, so profile coordinates map straight
    // onto x and y.
    glm::vec3 right = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), tangent);
    // A vertical stretch has no "right" from world up; keep the previous one.
    right = glm::length(right) > 1e-4f ? glm::normalize(right) : lastRight;
    lastRight = right;
    tangents[i] = tangent;
    rights[i] = right;
    ups[i] = glm::normalize(glm::cross(tangent, right));
  }

  const std::size_t sides = profile.size();
  std::vector<glm::vec2> edgeNormals(sides);
  // Edge j runs from corner j to the next, wrapping at the end. A bottom edge (1, 0) gets the
  // normal (0, -1), pointing down and out.
  for (std::size_t j = 0; j < sides; ++j) {
    const glm::vec2 edge = profile[(j + 1) % sides] - profile[j];
    const glm::vec2 n(edge.y, -edge.x);  // outward for a counter-clockwise outline
    edgeNormals[j] = glm::length(n) > 0.0f ? glm::normalize(n) : glm::vec2(0.0f, 1.0f);
  }
  const auto place = [&](std::size_t i, glm::vec2 p) { return path[i] + rights[i] * p.x + ups[i] * p.y; };
  const auto orient = [&](std::size_t i, glm::vec2 n) { return rights[i] * n.x + ups[i] * n.y; };

  if (smooth) {
    const std::uint32_t base = Base();
    const auto stride = static_cast<std::uint32_t>(sides + 1);  // the seam vertex repeats so rings close
    for (std::size_t i = 0; i < count; ++i) {
      for (std::size_t j = 0; j <= sides; ++j) {
        const std::size_t k = j % sides;
        // A corner's smooth normal averages the edges on either side of it. Adding sides before
        // subtracting 1 keeps the unsigned index from wrapping below zero: with 4 sides, corner 0
        // looks at edge 3.
        const glm::vec2 n = edgeNormals[k] + edgeNormals[(k + sides - 1) % sides];
        Push(place(i, profile[k]), orient(i, glm::length(n) > 0.0f ? glm::normalize(n) : edgeNormals[k]),
             colour);
      }
    }
    for (std::uint32_t i = 0; i + 1 < count; ++i)
      for (std::uint32_t j = 0; j < sides; ++j) {
        const std::uint32_t a = base + i * stride + j;
        Quad(a, a + 1, a + stride + 1, a + stride);
      }
  } else {
    // Flat shading gives each side its own strip of vertices, so neighbouring sides do not share
    // normals at the corner. Along the path the points are still shared, so bends shade smoothly.
    for (std::size_t j = 0; j < sides; ++j) {
      const std::uint32_t base = Base();
      for (std::size_t i = 0; i < count; ++i) {
        const glm::vec3 n = orient(i, edgeNormals[j]);
        Push(place(i, profile[j]), n, colour);
        Push(place(i, profile[(j + 1) % sides]), n, colour);
      }
      for (std::uint32_t i = 0; i + 1 < count; ++i) {
        const std::uint32_t a = base + i * 2;
        Quad(a, a + 1, a + 3, a + 2);
      }
    }
  }

  // Caps repeat the outline with normals along the path. The fan from corner 0 suits convex
  // profiles: four corners give (0, 1, 2) and (0, 2, 3), reversed at the start so that cap faces
  // backwards.
  if (capped) {
    for (const bool atEnd : {false, true}) {
      const std::size_t i = atEnd ? count - 1 : 0;
      const glm::vec3 n = atEnd ? tangents[i] : -tangents[i];
      const std::uint32_t base = Base();
      for (std::size_t j = 0; j < sides; ++j) Push(place(i, profile[j]), n, colour);
      for (std::uint32_t j = 1; j + 1 < sides; ++j) {
        if (atEnd)
          Triangle(base, base + j, base + j + 1);
        else
          Triangle(base, base + j + 1, base + j);
      }
    }
  }
  return *this;
}

MeshBuilder& MeshBuilder::AddTube(std::span<const glm::vec3> path, float radius, int sides, bool capped,
                                  const glm::vec4& colour, const glm::mat4& transform) {
  sides = std::max(sides, 3);
  std::vector<glm::vec2> circle(static_cast<std::size_t>(sides));
  // Rising angles list the circle counter-clockwise, as AddExtrusion needs for outward normals.
  // The first point is not repeated, since the sweep closes the outline itself.
  for (int i = 0; i < sides; ++i) {
    const float angle = kTau * static_cast<float>(i) / static_cast<float>(sides);
    circle[static_cast<std::size_t>(i)] = {radius * std::cos(angle), radius * std::sin(angle)};
  }
  return AddExtrusion(path, circle, true, capped, colour, transform);
}

// Copied indices are shifted by base: with 24 vertices already held, source index 2 becomes 26.
// The mesh must not be this builder's own Data(), because its index list would grow while the loop
// walks it.
MeshBuilder& MeshBuilder::Append(const MeshData& mesh, const glm::mat4& transform, const glm::vec4& tint) {
  Begin(transform);
  const std::uint32_t base = Base();
  data_.vertices.reserve(data_.vertices.size() + mesh.vertices.size());
  for (const Vertex& v : mesh.vertices) Push(v.position, v.normal, v.colour * tint);
  // Whole triples only; one or two leftover indices are dropped.
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    Triangle(base + mesh.indices[i], base + mesh.indices[i + 1], base + mesh.indices[i + 2]);
  return *this;
}

MeshData MeshBuilder::Take() {
  MeshData out = std::move(data_);
  // A moved-from vector has no guaranteed content, so a fresh mesh is assigned to make Base()
  // start at 0 again.
  data_ = MeshData{};
  return out;
}

}  // namespace sr
