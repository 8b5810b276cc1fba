/*
 * Moves a camera's own entity toward a goal set by one target, then turns it toward another, with
 * one shared step used for both gradual updates and jumps. Position comes first, so the aim is
 * taken from where the camera now stands.
 */
#include "platform/camera/virtual_camera.h"

#include <cmath>

#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

namespace sr {

void VirtualCamera::LateUpdate() {
  // With damping 0.2, a 0.02 s frame gives 1 - e^-0.1, so about 9.5% of the gap closes.
  const float dt = GetEngine().Time().deltaTime;
  // Exponential approach: the same path whatever the frame rate.
  Move(damping > 0.0f ? 1.0f - std::exp(-dt / damping) : 1.0f);
}

void VirtualCamera::SnapToTargets() { Move(1.0f); }

void VirtualCamera::Move(float blend) {
  Entity& self = GetEntity();
  if (Entity* target = follow.Get()) {
    const glm::vec3 goal = target->Position() + target->Rotation() * offset;
    self.SetPosition(glm::mix(self.Position(), goal, blend));
  }
  if (Entity* target = lookAt.Get()) {
    const glm::vec3 towards = target->Position() - self.Position();
    // Compares squared length: within 0.0001 units there is no usable direction to normalize, so
    // the rotation stays.
    if (glm::dot(towards, towards) > 1e-8f)
      self.SetRotation(glm::slerp(self.Rotation(), LookRotation(glm::normalize(towards)), blend));
  }
}

VirtualCamera* VirtualCamera::Active(Engine& engine) {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* camera : engine.FindAll<VirtualCamera>())
    if (camera->IsActiveAndEnabled() && (!best || camera->priority > best->priority)) best = camera;
  return best;
}

}  // namespace sr

void sr::VirtualCamera::Reflect(TypeBuilder<VirtualCamera>& b) {
  b.Field("follow", &VirtualCamera::follow)
      .Field("lookAt", &VirtualCamera::lookAt)
      .Field("offset", &VirtualCamera::offset)
      .Field("damping", &VirtualCamera::damping)
      .Field("fieldOfView", &VirtualCamera::fieldOfView)
      .Field("priority", &VirtualCamera::priority);
}
