#include "render/rail_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/splines/rail_spline.h"
#include "support/scene_harness.h"

namespace sr {
namespace {

struct Extent {
  glm::vec3 min{1e9f}, max{-1e9f};
};
// A stretch's mesh as the drawing builds it: the rail read once at the poses the stretch needs.
MeshData BuildRailMesh(const RailSpline& rail, const RailMeshSettings& settings) {
  return sr::BuildRailMesh(RailPoses::Read(rail, RailMeshPercents(rail.Length(), settings)), settings);
}
float LowestRailHeight(const RailSpline& rail) {
  return sr::LowestRailHeight(RailPoses::Read(rail, LowestHeightPercents(rail.Length())));
}

Extent ExtentOf(const MeshData& mesh) {
  Extent e;
  for (const Vertex& v : mesh.vertices) {
    e.min = glm::min(e.min, v.position);
    e.max = glm::max(e.max, v.position);
  }
  return e;
}

TEST(RailMesh, BarsRideTheCurveAndPostsReachTheGround) {
  test::SceneHarness h;
  h.LoadScene(R"({"entities": [
    {"name": "High", "position": [4, 0, 0], "components": [{"type": "RailSpline", "points": [[0, 3, 0], [0, 3, 20], [0, 3, 40]]}]},
    {"name": "Low", "components": [{"type": "RailSpline", "points": [[0, 0.5, 0], [0, 0.5, 40]]}]}]})");
  const RailSpline& high = *h.Find("High")->GetComponent<RailSpline>();
  const RailSpline& low = *h.Find("Low")->GetComponent<RailSpline>();
  EXPECT_NEAR(LowestRailHeight(high), 3.0f, 1e-3f);

  RailMeshSettings settings;
  settings.groundY = -0.5f;
  const Extent raised = ExtentOf(BuildRailMesh(high, settings));
  EXPECT_NEAR(raised.max.y, 3.0f, 0.02f);   // bar tops at the rail, where the trolley's wheels are
  EXPECT_NEAR(raised.min.y, -0.5f, 0.02f);  // posts down to the ground
  EXPECT_NEAR(raised.min.x + raised.max.x, 8.0f, 0.05f);  // both bars, centred on the rail (world space)
  EXPECT_NEAR(raised.max.z - raised.min.z, 40.0f, 0.5f);
  EXPECT_NEAR(raised.max.z, 40.25f,
              0.01f);  // 40 m is five post spacings: the last post's foot stands at the end

  settings.groundY = 0.3f;  // a rail just above the ground needs no posts
  EXPECT_GT(ExtentOf(BuildRailMesh(low, settings)).min.y, 0.15f);
}

TEST(RailMesh, StretchesJoinIntoTheWholeRailAndFarOnesArePlainer) {
  test::SceneHarness h;
  h.LoadScene(R"({"entities": [
    {"name": "Rail", "components": [{"type": "RailSpline", "points": [[0, 3, 0], [2, 3, 50], [0, 3, 100]]}]}]})");
  const RailSpline& rail = *h.Find("Rail")->GetComponent<RailSpline>();
  const double length = rail.Length();
  RailMeshSettings settings;
  const Extent whole = ExtentOf(BuildRailMesh(rail, settings));

  // Three stretches, the last one open-ended, cover the rail's extent and nothing beyond their own part.
  Extent joined;
  std::size_t fineTriangles = 0, coarseTriangles = 0;
  for (int i = 0; i < 3; ++i) {
    settings.from = length * i / 3.0;
    settings.to = i == 2 ? -1.0 : length * (i + 1) / 3.0;
    settings.coarse = false;
    const MeshData piece = BuildRailMesh(rail, settings);
    const Extent e = ExtentOf(piece);
    EXPECT_GT(e.min.z, static_cast<float>(settings.from) - 1.0f) << i;
    EXPECT_LT(e.max.z, static_cast<float>(length * (i + 1) / 3.0) + 1.0f) << i;
    joined.min = glm::min(joined.min, e.min);
    joined.max = glm::max(joined.max, e.max);
    fineTriangles += piece.TriangleCount();
    settings.coarse = true;
    coarseTriangles += BuildRailMesh(rail, settings).TriangleCount();
  }
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(joined.min[axis], whole.min[axis], 0.05f) << axis;
    EXPECT_NEAR(joined.max[axis], whole.max[axis], 0.05f) << axis;
  }
  EXPECT_LT(coarseTriangles * 2, fineTriangles);

  settings.from = length + 5.0;  // a stretch past the end is empty
  settings.to = -1.0;
  EXPECT_TRUE(BuildRailMesh(rail, settings).Empty());
}

TEST(RailMesh, ADegenerateRailGivesAMeshWithoutFailing) {
  test::SceneHarness h;
  // Scene files refuse such a rail; one made in code still must not break the drawer.
  h.LoadScene(R"({"entities": [{"name": "Stub"}]})");
  auto* rail = h.Find("Stub")->AddComponent<RailSpline>();
  rail->points = {glm::vec3(0.0f)};
  rail->Rebuild();
  const MeshData mesh = BuildRailMesh(*rail, RailMeshSettings{});
  EXPECT_EQ(mesh.indices.size() % 3, 0u);
}

TEST(RailPoses, HoldTheRailsOwnPosesEachReadOnce) {
  test::SceneHarness h;
  h.LoadScene(R"({"entities": [
    {"name": "Bend", "components": [{"type": "RailSpline", "points": [[0, 1, 0], [3, 2, 20], [0, 1, 40]]}]}]})");
  const RailSpline& rail = *h.Find("Bend")->GetComponent<RailSpline>();
  const RailPoses poses = RailPoses::Read(rail, {0.5, 0.0, 1.0, 0.5, 0.25});
  EXPECT_EQ(poses.Count(), 4u);  // 0.5 listed twice
  EXPECT_EQ(poses.Length(), rail.Length());
  for (const double percent : {0.0, 0.25, 0.5, 1.0}) {
    SCOPED_TRACE(percent);
    EXPECT_EQ(poses.At(percent).position, rail.EvaluatePosition(percent));  // to the last bit
    EXPECT_EQ(poses.At(percent).tangent, rail.EvaluateTangent(percent));
  }
  // What a stretch's mesh reads is all in its percents: from the start of the rail to the end of it.
  RailMeshSettings settings;
  settings.from = 10.0;
  settings.to = 20.0;
  const std::vector<double> percents = RailMeshPercents(rail.Length(), settings);
  ASSERT_FALSE(percents.empty());
  EXPECT_DOUBLE_EQ(*std::min_element(percents.begin(), percents.end()), 10.0 / rail.Length());
  EXPECT_DOUBLE_EQ(*std::max_element(percents.begin(), percents.end()), 20.0 / rail.Length());
  EXPECT_TRUE(RailMeshPercents(0.0, settings).empty());  // no rail, nothing to read
}

}  // namespace
}  // namespace sr
