#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "render/renderer_3d.h"
#include "render/scene_drawer.h"
#include "render/window.h"
#include "support/scene_harness.h"

namespace sr {
namespace {

constexpr const char* kTrack = R"({"entities": [
  {"name": "Left", "components": [{"type": "RailSpline", "points": [[-4, 1, 0], [-4, 1, 60]]}]},
  {"name": "Right", "components": [{"type": "RailSpline", "points": [[4, 2, 0], [4, 2, 60]]}]},
  {"name": "Player", "tag": "Player", "position": [0, 1, 0]},
  {"name": "Wall", "tag": "Obstacle", "position": [0, 1, 20], "children": [
    {"name": "Brick1", "position": [0, 1.2, 20]}, {"name": "Brick2", "position": [0.6, 1.2, 20]}]}
]})";

// Needs a GL context: run under xvfb-run.
class SceneDrawerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; run under xvfb-run";
    std::string error;
    WindowSettings settings;
    settings.vsync = false;
    window_ = Window::Open(settings, error);
    ASSERT_TRUE(window_) << error;
    world_ = Renderer3D::Create(error);
    ASSERT_TRUE(world_) << error;
    drawer_ = std::make_unique<SceneDrawer>();
  }
  void TearDown() override {
    drawer_.reset();
    world_.reset();
    window_.reset();
  }
  int Draw() {
    drawer_->DrawWorld(h_.engine(), *world_, window_->DrawableSize());
    return world_->DrawCalls();
  }

  test::SceneHarness h_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer3D> world_;
  std::unique_ptr<SceneDrawer> drawer_;
};

TEST_F(SceneDrawerTest, BuildsEachRailOncePerSceneLoad) {
  h_.LoadScene(kTrack);
  h_.Step();
  Draw();
  Draw();
  EXPECT_EQ(drawer_->CachedRails(), 2u);
  EXPECT_EQ(drawer_->RailBuilds(), 2);
  EXPECT_NEAR(drawer_->GroundHeight(), 1.0f - 1.2f, 1e-3f);  // under the lowest rail

  h_.LoadScene(kTrack);  // the same level again: new rails, new meshes
  h_.Step();
  Draw();
  EXPECT_EQ(drawer_->RailBuilds(), 4);

  h_.LoadScene(R"({"entities": []})");  // and nothing at all still draws a sky and a ground
  h_.Step();
  EXPECT_GT(Draw(), 0);
  EXPECT_EQ(drawer_->CachedRails(), 0u);
}

TEST_F(SceneDrawerTest, DrawsOnlyTheStretchesOfTrackInView) {
  // A long straight rail seen from its start: the far end is lost in the fog and a stretch behind the
  // camera is out of view, so neither is drawn.
  h_.LoadScene(R"({"entities": [
    {"name": "Long", "components": [{"type": "RailSpline", "points": [[0, 1, -100], [0, 1, 900]]}]}]})");
  h_.Step();
  Draw();
  const int pieces = static_cast<int>(std::ceil(1000.0 / SceneDrawer::kRailPieceLength));
  EXPECT_GT(drawer_->RailPiecesDrawn(), 0);
  EXPECT_LE(drawer_->RailPiecesDrawn() * SceneDrawer::kRailPieceLength, world_->Env().fogEnd + 2.0 * SceneDrawer::kRailPieceLength);
  EXPECT_LT(drawer_->RailPiecesDrawn(), pieces / 2);
}

TEST_F(SceneDrawerTest, AWallWhoseBricksFlewOffStaysEmpty) {
  h_.LoadScene(kTrack);
  h_.Step();
  const int withBricks = Draw();
  // The bricks burst away: detached, they are still drawn where they fly; the wall adds nothing.
  for (const char* brick : {"Wall/Brick1", "Wall/Brick2"}) h_.Find(brick)->SetParent(nullptr);
  EXPECT_EQ(Draw(), withBricks);
  h_.Find("Brick1")->SetActive(false);
  h_.Find("Brick2")->SetActive(false);
  // Two bricks were one instanced draw; the wall stand-in would be another mesh and another draw.
  EXPECT_EQ(Draw(), withBricks - 1);
}

}  // namespace
}  // namespace sr
