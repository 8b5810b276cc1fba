/*
 * Builds shapes with MeshBuilder and judges the triangles by geometry, without drawing them.
 * Closed solids run through a parameterized suite: ExpectConsistent checks indices, normals and
 * winding, then SignedVolume is held against the ideal shape's formula. The two complement each
 * other, since a solid with a missing face can pass the first and normals play no part in the
 * second. Flat sheets, a bending extrusion and Append have tests of their own on top of the same
 * helpers.
 */
#include "render/mesh_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <string>
#include <vector>

namespace sr {
namespace {

// Sum of signed tetrahedra against the origin: the enclosed volume, positive only if every face winds
// outwards and the surface is closed.
float SignedVolume(const MeshData& mesh) {
  float volume = 0.0f;
  // Writing the bound as i + 2 keeps an empty index list from wrapping an unsigned size() - 2
  // around.
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const glm::vec3 a = mesh.vertices[mesh.indices[i]].position,
                    b = mesh.vertices[mesh.indices[i + 1]].position,
                    c = mesh.vertices[mesh.indices[i + 2]].position;
    // A triangle facing away from the origin adds volume and one facing it subtracts, so the
    // origin may lie inside or outside the mesh.
    volume += glm::dot(a, glm::cross(b, c)) / 6.0f;
  }
  return volume;
}

// Every face's winding agrees with its vertices' normals, normals are unit length and indices are in range.
void ExpectConsistent(const MeshData& mesh) {
  ASSERT_FALSE(mesh.Empty());
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  // The range check comes first because the triangle loop below reads vertices through these
  // indices.
  for (const std::uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size());
  for (const Vertex& v : mesh.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    const Vertex &a = mesh.vertices[mesh.indices[i]], &b = mesh.vertices[mesh.indices[i + 1]],
                 &c = mesh.vertices[mesh.indices[i + 2]];
    // The cross product's length is twice the triangle's area; zero has to be caught before
    // normalize divides by it.
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << i / 3;
    const glm::vec3 n = glm::normalize(face);
    // Smooth normals lean away from the flat face, so an angle below 90 degrees is enough.
    for (const Vertex* v : {&a, &b, &c}) ASSERT_GT(glm::dot(n, v->normal), 0.0f) << "triangle " << i / 3;
  }
}

struct SolidCase {
  std::string name;
  std::function<void(MeshBuilder&)> build;
  float volume;
  float tolerance;  // relative; faceted round shapes come out a little small
};
// ctest shows a case by this instead of a dump of its bytes.
void PrintTo(const SolidCase& c, std::ostream* out) { *out << c.name; }

class RenderMeshSolids : public ::testing::TestWithParam<SolidCase> {};

TEST_P(RenderMeshSolids, AreClosedOutwardFacingAndTheRightSize) {
  MeshBuilder builder;
  GetParam().build(builder);
  const MeshData& mesh = builder.Data();
  ExpectConsistent(mesh);
  // With corners on the circle, 48 sides lose about 0.29% of a cylinder's volume and the tube's 32
  // about 0.64%, both within 1%; 24 sides would lose 1.14% and fail.
  EXPECT_NEAR(SignedVolume(mesh), GetParam().volume, GetParam().volume * GetParam().tolerance);
}

// The unit square swept along these 5 units gives the extrusion's volume of 5; the middle point
// must not change it.
const std::vector<glm::vec3> kStraight = {{0, 0, 0}, {0, 0, 2}, {0, 0, 5}};
const std::vector<glm::vec2> kSquare = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
constexpr float kPi = glm::pi<float>();

// A capsule's height includes its caps: 3.0 with radius 0.5 leaves a cylinder of 3.0 - 2 * 0.5 =
// 2. At height 0.4 nothing is left between the caps, so a whole sphere is expected.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RenderMeshSolids,
    ::testing::Values(
        SolidCase{"box",
                  [](MeshBuilder& b) {
                    b.AddBox({1, 2, 3}, glm::vec4(1));
                  },
                  6.0f, 1e-4f},
        SolidCase{"cylinder", [](MeshBuilder& b) { b.AddCylinder(1.0f, 2.0f, 48, glm::vec4(1)); }, kPi * 2.0f,
                  0.01f},
        SolidCase{"cone", [](MeshBuilder& b) { b.AddCone(1.0f, 3.0f, 48, glm::vec4(1)); }, kPi, 0.01f},
        SolidCase{"sphere", [](MeshBuilder& b) { b.AddSphere(1.0f, 24, 48, glm::vec4(1)); },
                  4.0f / 3.0f * kPi, 0.02f},
        SolidCase{"capsule", [](MeshBuilder& b) { b.AddCapsule(0.5f, 3.0f, 48, glm::vec4(1)); },
                  kPi * 0.25f * 2.0f + 4.0f / 3.0f * kPi * 0.125f, 0.02f},
        // Shorter than its diameter: it must not turn inside out.
        SolidCase{"squat capsule", [](MeshBuilder& b) { b.AddCapsule(0.5f, 0.4f, 48, glm::vec4(1)); },
                  4.0f / 3.0f * kPi * 0.125f, 0.02f},
        SolidCase{"flat extrusion",
                  [](MeshBuilder& b) { b.AddExtrusion(kStraight, kSquare, false, true, glm::vec4(1)); }, 5.0f,
                  1e-4f},
        SolidCase{"tube", [](MeshBuilder& b) { b.AddTube(kStraight, 0.5f, 32, true, glm::vec4(1)); },
                  kPi * 0.25f * 5.0f, 0.01f},
        SolidCase{"mirrored box",
                  [](MeshBuilder& b) {
                    // A mirroring transform reverses the winding; unless the builder turns the
                    // triangles back, the volume comes out as -6.
                    b.AddBox({1, 2, 3}, glm::vec4(1), glm::scale(glm::mat4(1.0f), {-1, 1, 1}));
                  },
                  6.0f, 1e-4f}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "squat capsule"
      // becomes "squat_capsule".
      std::string name = info.param.name;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

// Open sheets enclose no volume, so winding that agrees with a normal of exactly +y is what shows
// they face up.
TEST(RenderMeshBuilder, FlatShapesFaceUp) {
  for (const MeshData& mesh : {MeshBuilder().AddQuad({2, 3}, glm::vec4(1)).Take(),
                               MeshBuilder().AddDisc(1.0f, 16, glm::vec4(1), glm::vec4(0)).Take(),
                               MeshBuilder().AddRing(0.5f, 1.0f, 16, glm::vec4(1), glm::vec4(0)).Take()}) {
    ExpectConsistent(mesh);
    for (const Vertex& v : mesh.vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
  }
}

TEST(RenderMeshBuilder, ExtrusionFollowsABendingPathWithoutTwisting) {
  // A rail that climbs and turns: its cross-section must stay upright, so every "up" normal points up.
  const std::vector<glm::vec3> path = {{0, 0, 0}, {0, 0.5f, 4}, {1, 1.5f, 8}, {3, 2, 12}};
  const MeshData mesh = MeshBuilder().AddExtrusion(path, kSquare, false, false, glm::vec4(1)).Take();
  ExpectConsistent(mesh);
  int upward = 0;
  // The steepest stretch climbs 1 over about 4.12, which still leaves an upright normal's y near
  // 0.97, while the side faces stay near 0.
  for (const Vertex& v : mesh.vertices)
    if (v.normal.y > 0.8f) ++upward;
  EXPECT_EQ(upward, 2 * static_cast<int>(path.size()));  // the top edge's two vertices on each ring
}

TEST(RenderMeshBuilder, AppendPlacesTintsAndReindexesMeshes) {
  const MeshData box = MeshBuilder().AddBox({1, 1, 1}, {1.0f, 0.5f, 1.0f, 1.0f}).Take();
  // A squashed and turned copy: normals must follow the faces, not the raw transform.
  const glm::mat4 placed = glm::rotate(glm::scale(glm::translate(glm::mat4(1.0f), {10, 0, 0}), {4, 1, 0.5f}),
                                       0.7f, glm::normalize(glm::vec3(1, 1, 0)));
  MeshBuilder builder;
  builder.Append(box).Append(box, placed, {0.5f, 1.0f, 1.0f, 1.0f});
  const MeshData merged = builder.Take();

  ASSERT_EQ(merged.vertices.size(), 2 * box.vertices.size());
  ASSERT_EQ(merged.indices.size(), 2 * box.indices.size());
  ExpectConsistent(merged);
  // The second copy's indices must be shifted past the first copy's vertices, or its triangles
  // would draw the first box again.
  for (std::size_t i = box.indices.size(); i < merged.indices.size(); ++i)
    EXPECT_GE(merged.indices[i], box.vertices.size());
  for (std::size_t i = box.vertices.size(); i < merged.vertices.size(); ++i) {
    // For a box centred on its origin, the turn and the stretch by 4 reach about 2.91 either side
    // of x = 10, so down to 7.09.
    EXPECT_GT(merged.vertices[i].position.x, 7.0f);
    // The tint multiplies the box's own colour: (1, 0.5, 1) times (0.5, 1, 1).
    EXPECT_EQ(merged.vertices[i].colour, glm::vec4(0.5f, 0.5f, 1.0f, 1.0f));
  }
  // Turning and moving keep the volume, so the copy has 4 * 1 * 0.5 = 2 beside the first box's 1.
  EXPECT_NEAR(SignedVolume(merged), 1.0f + 2.0f, 1e-3f);
  EXPECT_TRUE(builder.Data().Empty());  // Take starts over
}

}  // namespace
}  // namespace sr
