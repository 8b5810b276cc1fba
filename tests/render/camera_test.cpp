#include "render/camera.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace sr {
namespace {

glm::vec3 ToScreen(const Camera& camera, glm::vec3 world) {
  const glm::vec4 clip = camera.ViewProjection() * glm::vec4(world, 1.0f);
  return glm::vec3(clip) / clip.w;
}

TEST(RenderCamera, LooksDownTheTrackWithPlusXOnTheRight) {
  Camera camera;
  camera.position = {0.0f, 3.0f, -6.0f};
  camera.LookAt({0.0f, 1.0f, 10.0f});
  EXPECT_GT(camera.Forward().z, 0.9f);
  EXPECT_NEAR(camera.Right().x, 1.0f, 1e-4f);

  const glm::vec3 left = ToScreen(camera, {-4.0f, 1.0f, 10.0f}),
                  right = ToScreen(camera, {4.0f, 1.0f, 10.0f});
  EXPECT_LT(left.x, 0.0f);
  EXPECT_GT(right.x, 0.0f);
  EXPECT_GT(ToScreen(camera, {0.0f, 4.0f, 10.0f}).y, ToScreen(camera, {0.0f, 0.0f, 10.0f}).y);
  // Nearer things are nearer in depth, and both are inside the depth range.
  const float near = ToScreen(camera, {0.0f, 1.0f, 2.0f}).z, far = ToScreen(camera, {0.0f, 1.0f, 100.0f}).z;
  EXPECT_LT(near, far);
  EXPECT_GT(near, -1.0f);
  EXPECT_LT(far, 1.0f);
  // Behind the camera stays out of view.
  EXPECT_LT((camera.ViewProjection() * glm::vec4(0.0f, 3.0f, -20.0f, 1.0f)).w, 0.0f);
}

TEST(RenderCamera, WiderFieldOfViewShowsMore) {
  Camera narrow;
  narrow.verticalFovDegrees = 30.0f;
  Camera wide = narrow;
  wide.verticalFovDegrees = 90.0f;
  const glm::vec3 point(0.0f, 2.0f, 10.0f);
  EXPECT_GT(ToScreen(narrow, point).y, ToScreen(wide, point).y);
  EXPECT_NEAR(ToScreen(wide, {0.0f, 10.0f, 10.0f}).y, 1.0f, 1e-4f);  // tan(45 degrees) at the top edge
}

}  // namespace
}  // namespace sr
