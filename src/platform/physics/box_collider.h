#pragma once
#include <cmath>

#include "physics/collider.h"
#include "scene/type_registry.h"

namespace sr {

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};

  static void Reflect(TypeBuilder<BoxCollider>& b) {
    b.Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size,
               [](const glm::vec3& v) {
                 return v.x >= 0 && v.y >= 0 && v.z >= 0 && std::isfinite(v.x + v.y + v.z) ? nullptr
                                                                                          : "a box's size cannot be negative";
               })
        .Field("isTrigger", &BoxCollider::isTrigger);
  }

 protected:
  void DescribeShape(ColliderDesc& desc, const glm::vec3& scale) const override;
};

}  // namespace sr
