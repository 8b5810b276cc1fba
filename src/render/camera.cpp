/*
 * Derives the camera's axes and its left-handed view and projection matrices from position and
 * rotation on each call, so changed fields take effect at once.
 */
#include "render/camera.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sr {

glm::vec3 Camera::Forward() const { return rotation * glm::vec3(0.0f, 0.0f, 1.0f); }
glm::vec3 Camera::Right() const { return rotation * glm::vec3(1.0f, 0.0f, 0.0f); }
glm::vec3 Camera::Up() const { return rotation * glm::vec3(0.0f, 1.0f, 0.0f); }

void Camera::LookAt(const glm::vec3& target, const glm::vec3& up) {
  const glm::vec3 direction = target - position;
  // A target at the camera itself gives no direction to normalise; the old rotation stays.
  if (glm::length(direction) < 1e-6f) return;
  rotation = glm::quatLookAtLH(glm::normalize(direction), up);
}

glm::mat4 Camera::View() const { return glm::lookAtLH(position, position + Forward(), Up()); }

glm::mat4 Camera::Projection() const {
  // Depth maps to -1 to 1, as OpenGL clips by default.
  return glm::perspectiveLH_NO(glm::radians(verticalFovDegrees), aspect > 0.0f ? aspect : 1.0f, nearPlane,
                               farPlane);
}

}  // namespace sr
