#pragma once
#include "physics/collider.h"
#include "scene/type_registry.h"

namespace sr {

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};

  static void Reflect(TypeBuilder<BoxCollider>& b) {
    b.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size).Field("isTrigger", &BoxCollider::isTrigger);
  }

 protected:
  void DescribeShape(ColliderDesc& desc, const glm::vec3& scale) const override;
};

}  // namespace sr
