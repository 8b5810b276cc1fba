/*
 * Loads small JSON scenes through the scene harness and checks what an Appearance makes of them:
 * the size it reports for drawing, and the load error when its mesh name is unknown.
 */
#include "platform/appearance/appearance.h"

#include <gtest/gtest.h>

#include "platform/scene/load_error.h"
#include "support/scene_harness.h"

namespace sr {
namespace {

// A brick is sized like its collider so that a wall stands closed; a lost collider falls back to the fixed
// size.
TEST(AppearanceTest, TheDrawnSizeComesFromWhereTheLookSays) {
  test::SceneHarness h;
  h.LoadScene(R"({"entities": [
    {"name": "Fixed", "scale": [2, 2, 2], "components": [{"type": "BoxCollider", "size": [1, 2, 3]},
        {"type": "Appearance", "mesh": "Brick", "size": [0.5, 0.5, 0.5]}]},
    {"name": "Wall", "scale": [2, 1, 1], "children": [{"name": "Brick", "scale": [1, 3, 1],
        "components": [{"type": "BoxCollider", "size": [1, 0.5, 0.25]},
                       {"type": "Appearance", "mesh": "Brick", "sizeSource": "Collider"}]}]},
    {"name": "NoBox", "components": [{"type": "SphereCollider"},
        {"type": "Appearance", "mesh": "Brick", "sizeSource": "Collider", "size": [0.98, 0.48, 0.48]}]}]})");
  const auto size = [&](const char* path) { return h.Find(path)->GetComponent<Appearance>()->DrawnSize(); };
  // Neither the collider's (1, 2, 3) nor the entity's scale of 2 enters a size that the look gives
  // outright.
  EXPECT_EQ(size("Fixed"), glm::vec3(0.5f));
  // Scales multiply down the parent chain, (2, 1, 1) by (1, 3, 1) giving (2, 3, 1); the box of (1,
  // 0.5, 0.25) times that is (2, 1.5, 0.25).
  EXPECT_EQ(size("Wall/Brick"), glm::vec3(2.0f, 1.5f, 0.25f));  // the collider's size in the world
  EXPECT_EQ(size("NoBox"), glm::vec3(0.98f, 0.48f, 0.48f));
}

TEST(AppearanceTest, AnUnknownMeshIsALoadErrorThatListsTheKnownOnes) {
  test::SceneHarness h;
  try {
    h.LoadScene(
        R"({"entities": [{"name": "Thing", "components": [{"type": "Appearance", "mesh": "Teapot"}]}]})");
    FAIL() << "loaded";
  } catch (const LoadError& e) {
    const std::string what = e.what();
    // The text must hold both the JSON pointer to the faulty field and a mesh name that would have
    // been accepted.
    EXPECT_NE(what.find("/entities/0/components/0/mesh"), std::string::npos) << what;
    EXPECT_NE(what.find("FinishArch"), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace sr
