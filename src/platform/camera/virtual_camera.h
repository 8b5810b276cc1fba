#pragma once
#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/scene/entity.h"
#include "platform/scene/reflection.h"

namespace sr {

// A camera rig: follows `follow` at `offset` (in the follow target's right, up and forward axes, so
// the camera stays behind a racer through the curves) and turns toward `lookAt`. The renderer shows
// the live camera with the highest priority.
class VirtualCamera : public Component {
 public:
  Ref<Entity> follow;
  Ref<Entity> lookAt;
  glm::vec3 offset{0.0f, 4.0f, -8.0f};
  float damping = 0.2f;       // seconds to close most of the gap; 0 snaps
  float fieldOfView = 40.0f;  // vertical, degrees
  int priority = 10;

  void Start() override { SnapToTargets(); }
  void LateUpdate() override;
  // Places and turns the camera at once (scene start, cuts).
  void SnapToTargets();

  // Ties go to the first camera in scene order; null when no camera is live.
  static VirtualCamera* Active(Engine& engine);

  static void Reflect(TypeBuilder<VirtualCamera>& b);

 private:
  void Move(float blend);
};

}  // namespace sr
