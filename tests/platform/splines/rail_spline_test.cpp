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

}  // namespace
