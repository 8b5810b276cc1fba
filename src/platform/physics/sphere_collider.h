#pragma once
#include <cmath>

#include "physics/collider.h"
#include "scene/type_registry.h"

namespace sr {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  static void Reflect(TypeBuilder<SphereCollider>& b) {
    b.Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius, [](float r) { return r >= 0 && std::isfinite(r) ? nullptr : "a radius cannot be negative"; })
        .Field("isTrigger", &SphereCollider::isTrigger);
  }

 protected:
  void DescribeShape(ColliderDesc& desc, const glm::vec3& scale) const override;
};

}  // namespace sr
