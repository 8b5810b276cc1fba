/*
 * Gives a collider a radius and describes it as a sphere, sized by the scale passed in.
 */
#pragma once
#include <cmath>

#include "platform/physics/collider.h"
#include "platform/scene/reflection.h"

namespace sr {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  static void Reflect(TypeBuilder<SphereCollider>& b);

 protected:
  void DescribeShape(ColliderDesc& desc, const glm::vec3& scale) const override;
};

}  // namespace sr
