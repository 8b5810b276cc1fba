/*
 * Eases the camera's rotation toward the offset point after the frame's updates, leaving its
 * position alone.
 */
#include "game/racer/train_camera.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

void TrainCamera::LateUpdate() {
  sr::Entity* aimAt = target.Get();
  if (!aimAt || !trs) return;
  const glm::vec3 point =
      aimAt->Position() + aimAt->Right() * offset.x + aimAt->Up() * offset.y + aimAt->Forward() * offset.z;
  const glm::vec3 towards = point - trs->Position();
  // With the camera on the point there is no direction, and normalizing would divide by zero.
  if (glm::dot(towards, towards) < 1e-12f) return;
  const glm::quat desired = sr::LookRotation(glm::normalize(towards), glm::vec3(0.0f, 1.0f, 0.0f));
  // Capped at one so a long frame cannot overshoot: speed 5 over 0.3 seconds gives 1.5, which
  // becomes a full turn.
  const float factor = std::clamp(GetEngine().Time().deltaTime * speed, 0.0f, 1.0f);
  trs->SetRotation(glm::slerp(trs->Rotation(), desired, factor));
}

void TrainCamera::Reflect(sr::TypeBuilder<TrainCamera>& b) {
  b.Field("target", &TrainCamera::target)
      .Field("offset", &TrainCamera::offset)
      .Field("speed", &TrainCamera::speed);
}
