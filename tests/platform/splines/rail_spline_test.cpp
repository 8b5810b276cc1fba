// A rail whose own points are within the limits can still be stretched out of bounds by the scale of its
// entity and parents: it becomes a stub with an error line instead of a curve and meshes without bound,
// or a crash when the points overflow.
#include "platform/splines/rail_spline.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/scene_harness.h"

namespace {

using sr::test::SceneHarness;
using Json = nlohmann::json;

TEST(RailSplineTest, RailStretchedByItsParentsBecomesAStub) {
  struct Case {
    const char* name;
    int parents;  // each scaled by `scale` on every axis
    float scale;
    const char* logged;
  };
  const Case cases[] = {
      {"far too long", 1, 1e6f, "Rail Rail: in the world the rail's points span"},
      {"overflowing", 5, 1e9f, "Rail Rail: RailCurve control point 0 is not finite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json entity = {
        {"name", "Rail"},
        {"components",
         Json::array({{{"type", "RailSpline"}, {"points", Json::array({{0, 0, 1}, {0, 0, 100}})}}})}};
    for (int i = 0; i < c.parents; ++i)
      entity = {
          {"name", "Parent"}, {"scale", {c.scale, c.scale, c.scale}}, {"children", Json::array({entity})}};
    SceneHarness h;
    h.LoadScene(Json({{"entities", {entity}}}).dump());
    std::string path = "Rail";
    for (int i = 0; i < c.parents; ++i) path = "Parent/" + path;
    const auto* rail = h.Find(path)->GetComponent<sr::RailSpline>();
    EXPECT_LT(rail->Length(), 0.01);
    bool logged = false;
    for (const auto& text : h.log().Texts()) logged = logged || text.find(c.logged) != std::string::npos;
    EXPECT_TRUE(logged) << c.logged;
  }
}

TEST(RailSplineTest, AnswersAsItsCurveDoesAskedAgainAndAfterARebuild) {
  SceneHarness h;
  h.LoadScene(Json({{"entities",
                     {{{"name", "Rail"},
                       {"components",
                        Json::array({{{"type", "RailSpline"},
                                      {"points", Json::array({{0, 0, 0}, {3, 1, 20}, {-2, 0, 45}})}}})}}}}})
                  .dump());
  auto* rail = h.Find("Rail")->GetComponent<sr::RailSpline>();
  const double percents[] = {0.0, -0.0, 0.25, 0.6180339887, 1.0};
  const glm::vec3 points[] = {{1, 0, 10}, {-1, 2, 30}, {0, 0, -5}};
  // Each question twice, in a different order the second time: an answer kept for one question must never
  // come back for another.
  auto askEverything = [&](const sr::RailCurve& curve) {
    for (int round = 0; round < 2; ++round)
      for (int i = 0; i < 5; ++i) {
        const double percent = percents[round == 0 ? i : 4 - i];
        SCOPED_TRACE(percent);
        EXPECT_EQ(rail->EvaluatePosition(percent), curve.Evaluate(percent));
        EXPECT_EQ(rail->EvaluateTangent(percent), curve.Tangent(percent));
        const glm::vec3& point = points[static_cast<size_t>(i) % 3];
        EXPECT_EQ(rail->Project(point), curve.Project(point));
      }
  };
  askEverything(sr::RailCurve(rail->points));
  rail->points = {{0, 0, 0}, {-6, 2, 15}, {4, 0, 50}, {0, 1, 70}};
  rail->Rebuild();
  askEverything(sr::RailCurve(rail->points));
}

}  // namespace
