#include "render/scene_drawer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "render/renderer_3d.h"
#include "render/screenshot.h"
#include "render/window.h"
#include "support/scene_harness.h"

namespace sr {
namespace {

constexpr const char* kTrack = R"({"entities": [
  {"name": "Left", "components": [{"type": "RailSpline", "points": [[-4, 1, 0], [-4, 1, 60]]}]},
  {"name": "Right", "components": [{"type": "RailSpline", "points": [[4, 2, 0], [4, 2, 60]]}]},
  {"name": "Player", "position": [0, 1, 0], "components": [{"type": "Appearance", "mesh": "Racer"}]},
  {"name": "Wall", "position": [0, 1, 20], "components": [{"type": "Appearance", "mesh": "Wall"}], "children": [
    {"name": "Brick1", "position": [0, 1.2, 20], "components": [{"type": "Appearance", "mesh": "Brick"}]},
    {"name": "Brick2", "position": [0.6, 1.2, 20], "components": [{"type": "Appearance", "mesh": "Brick"}]}]}
]})";

// Pixels of a bright paint in a band of the picture, whatever light and shade do to it.
enum class Paint { Magenta, Yellow };
int PaintedPixels(const PixelImage& shot, Paint paint, float fromX = 0.0f, float toX = 1.0f) {
  int count = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = static_cast<int>(fromX * shot.width); x < static_cast<int>(toX * shot.width); ++x) {
      const glm::ivec4 c(shot.At(x, y));
      const int a = c.r, b = paint == Paint::Magenta ? c.b : c.g, other = paint == Paint::Magenta ? c.g : c.b;
      if (a > 90 && b > 90 && std::abs(a - b) < std::max(a, b) / 4 && other < std::min(a, b) / 2) ++count;
    }
  return count;
}

// Needs a GL context: run under xvfb-run.
class SceneDrawerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; run under xvfb-run";
    WindowSettings settings;
    settings.vsync = false;
    settings.depthBuffer = true;  // the world is drawn straight into the window
    ASSERT_EQ(Window::Open(settings).TakeInto(window_).Message(), "");
    ASSERT_EQ(Renderer3D::Create().TakeInto(world_).Message(), "");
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
  PixelImage Shot() {
    window_->PollEvents();
    Draw();
    PixelImage shot = Screenshot::Capture(window_->DrawableSize());
    window_->Swap();
    return shot;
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
  EXPECT_LE(drawer_->RailPiecesDrawn() * SceneDrawer::kRailPieceLength,
            world_->Env().fogEnd + 2.0 * SceneDrawer::kRailPieceLength);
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

TEST_F(SceneDrawerTest, DrawsWhatTheAppearanceSaysWhateverTheNameOrTag) {
  h_.LoadScene(R"({"entities": []})");
  h_.Step();
  const int nothing = Draw();
  // Names and tags the game uses draw nothing by themselves...
  h_.LoadScene(R"({"entities": [{"name": "Finish", "tag": "Finish"}, {"name": "Edge", "tag": "Edge"},
    {"name": "Nitro", "tag": "Modificator"}, {"name": "Brick_0_0"}, {"name": "Player", "tag": "Player"}]})");
  h_.Step();
  EXPECT_EQ(Draw(), nothing);
  // ...and an entity of any name draws the mesh its Appearance names; None stays unseen.
  for (const char* mesh :
       {"FinishArch", "BufferStop", "WarningSign", "NitroCan", "Chevrons", "Brick", "Wall", "Racer"}) {
    h_.LoadScene(std::string(R"({"entities": [{"name": "Thing", "position": [0, 1, 10],
      "components": [{"type": "Appearance", "mesh": ")") +
                 mesh + R"("}]}]})");
    h_.Step();
    EXPECT_GT(Draw(), nothing) << mesh;
  }
  h_.LoadScene(R"({"entities": [{"name": "Zone", "components": [{"type": "Appearance", "mesh": "None"}]}]})");
  h_.Step();
  EXPECT_EQ(Draw(), nothing);
}

TEST_F(SceneDrawerTest, ARacerIsDrawnFromItsPartsWhereverTheyAre) {
  // The trolley part sits to the right of the racer and the rider part to its left: the painted trolley shows
  // on the right of the picture and the painted cap on the left, nothing painted between them.
  h_.LoadScene(R"({"entities": [{"name": "Anyone", "position": [0, 1, 6],
    "components": [{"type": "Appearance", "mesh": "Racer", "paint": [1, 0, 1, 1]}],
    "children": [{"name": "Cart", "position": [3, 0, 0], "components": [{"type": "Appearance", "mesh": "Trolley"}]},
                 {"name": "Body", "position": [-3, 0.85, 0], "components": [{"type": "Appearance", "mesh": "Rider"}]}]}]})");
  h_.Step();
  const PixelImage shot = Shot();
  EXPECT_GT(PaintedPixels(shot, Paint::Magenta, 0.6f, 1.0f), 100) << "the trolley";
  EXPECT_GT(PaintedPixels(shot, Paint::Magenta, 0.0f, 0.4f), 20) << "the rider's cap";
  EXPECT_EQ(PaintedPixels(shot, Paint::Magenta, 0.45f, 0.55f), 0);
}

TEST_F(SceneDrawerTest, EachRacerKeepsItsPaintWhenAnotherLeavesTheRace) {
  h_.LoadScene(R"({"entities": [
    {"name": "First", "position": [-1.5, 1, 6], "components": [{"type": "Appearance", "mesh": "Racer", "paint": [1, 0, 1, 1]}]},
    {"name": "Second", "position": [1.5, 1, 6], "components": [{"type": "Appearance", "mesh": "Racer", "paint": [1, 1, 0, 1]}]}]})");
  h_.Step();
  const PixelImage both = Shot();
  const int yellow = PaintedPixels(both, Paint::Yellow);
  EXPECT_GT(PaintedPixels(both, Paint::Magenta), 100);
  EXPECT_GT(yellow, 100);
  h_.Find("First")->SetActive(false);  // knocked over and gone
  const PixelImage one = Shot();
  EXPECT_EQ(PaintedPixels(one, Paint::Magenta), 0);
  EXPECT_EQ(PaintedPixels(one, Paint::Yellow), yellow);
  // Hidden in play (thrown into the camera's view), a racer draws nothing of itself, parts and all.
  h_.Find("Second")->GetComponent<Appearance>()->hidden = true;
  EXPECT_EQ(PaintedPixels(Shot(), Paint::Yellow), 0);
}

TEST_F(SceneDrawerTest, ACapOfItsOwnATrailAndASeeThroughRacerAreDrawnAsTheAppearanceSays) {
  // A yellow racer whose trolley stands to the right and rider to the left, in a magenta cap.
  const auto scene = [](const std::string& look) {
    return R"({"entities": [{"name": "Anyone", "position": [0, 1, 6],
      "components": [{"type": "Appearance", "mesh": "Racer", )" +
           look + R"(}],
      "children": [{"name": "Cart", "position": [3, 0, 0], "components": [{"type": "Appearance", "mesh": "Trolley"}]},
                   {"name": "Body", "position": [-3, 0.85, 0], "components": [{"type": "Appearance", "mesh": "Rider"}]}]}]})";
  };
  h_.LoadScene(scene(R"("paint": [1, 1, 0, 1], "capPaint": [1, 0, 1, 1])"));
  h_.Step();
  const PixelImage capped = Shot();
  EXPECT_GT(PaintedPixels(capped, Paint::Yellow, 0.6f, 1.0f), 100) << "the trolley in the racer's paint";
  EXPECT_GT(PaintedPixels(capped, Paint::Magenta, 0.0f, 0.4f), 20) << "the cap in its own";
  EXPECT_EQ(PaintedPixels(capped, Paint::Yellow, 0.0f, 0.4f), 0);

  // See-through, it changes the picture behind it far less than the solid racer does.
  h_.LoadScene(scene(R"("paint": [1, 1, 0, 0.3])"));
  h_.Step();
  const PixelImage ghost = Shot();
  h_.LoadScene(R"({"entities": []})");
  h_.Step();
  const PixelImage empty = Shot();
  const auto change = [&](const PixelImage& shot, float fromX, float toX) {
    long total = 0;
    for (int y = 0; y < shot.height; ++y)
      for (int x = static_cast<int>(fromX * shot.width); x < static_cast<int>(toX * shot.width); ++x) {
        const glm::ivec4 c(shot.At(x, y)), e(empty.At(x, y));
        total += std::abs(c.r - e.r) + std::abs(c.g - e.g) + std::abs(c.b - e.b);
      }
    return total;
  };
  EXPECT_LT(change(ghost, 0.6f, 1.0f), change(capped, 0.6f, 1.0f) * 6 / 10) << "the trolley";
  EXPECT_LT(change(ghost, 0.0f, 0.4f), change(capped, 0.0f, 0.4f) * 6 / 10) << "the rider";
  EXPECT_GT(change(ghost, 0.0f, 0.4f), 0) << "yet it is seen";
}

}  // namespace
}  // namespace sr
