#pragma once
#include <cmath>

#include "physics/collider.h"
#include "scene/type_registry.h"

namespace sr {

// A capsule standing along the entity's local y axis; height is end to end, caps included.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;

  static void Reflect(TypeBuilder<CapsuleCollider>& b) {
    b.Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius, [](float r) { return r >= 0 && std::isfinite(r) ? nullptr : "a radius cannot be negative"; })
        .Field("height", &CapsuleCollider::height, [](float h) { return h >= 0 && std::isfinite(h) ? nullptr : "a height cannot be negative"; })
        .Field("isTrigger", &CapsuleCollider::isTrigger);
  }

 protected:
  void DescribeShape(ColliderDesc& desc, const glm::vec3& scale) const override;
};

}  // namespace sr
