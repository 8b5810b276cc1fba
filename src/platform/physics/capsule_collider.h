#pragma once
#include <cmath>

#include "platform/physics/collider.h"
#include "platform/scene/reflection.h"

namespace sr {

// A capsule standing along the entity's local y axis; height is end to end, caps included.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;

  static void Reflect(TypeBuilder<CapsuleCollider>& b);

 protected:
  void DescribeShape(ColliderDesc& desc, const glm::vec3& scale) const override;
};

}  // namespace sr
