#pragma once
#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/scene/entity.h"
#include "platform/scene/reflection.h"

// Turns its camera on the spot, smoothly, toward a point fixed in the target's frame.
class TrainCamera : public sr::Component {
 public:
  sr::Ref<sr::Entity> target;
  glm::vec3 offset{0.0f};  // along the target's right, up and forward
  float speed = 1.0f;      // share of the remaining turn per second

  void Awake() override { trs = EntityPtr(); }
  void LateUpdate() override;

  static void Reflect(sr::TypeBuilder<TrainCamera>& b);

 private:
  sr::Entity* trs = nullptr;
};
