#pragma once
#include <glm/glm.hpp>

#include "platform/routines/routine.h"
#include "platform/scene/component.h"

namespace sr {
class Rigidbody;
}

// One brick of a wall: part of the wall until the burst, then a free body for four seconds.
class BrickExplosion : public sr::Component {
 public:
  void Awake() override;
  void Explode(const glm::vec3& explodePosition);

 private:
  sr::Routine Deactivate();
  sr::Rigidbody* rigidbody = nullptr;
  float explodePower = 10.0f;
  float explodeRadius = 5.0f;
  float explodeUpForce = 2.0f;
};
