/*
 * A box-shaped collider that adds only its size; the Collider base handles joining and leaving the
 * physics world.
 */
#pragma once
#include <cmath>

#include "platform/physics/collider.h"
#include "platform/scene/reflection.h"

namespace sr {

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};

  static void Reflect(TypeBuilder<BoxCollider>& b);

 protected:
  void DescribeShape(ColliderDesc& desc, const glm::vec3& scale) const override;
};

}  // namespace sr
