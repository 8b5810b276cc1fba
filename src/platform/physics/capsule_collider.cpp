#include "physics/capsule_collider.h"

#include <algorithm>

SR_REGISTER_COMPONENT(sr::CapsuleCollider)

namespace sr {

void CapsuleCollider::DescribeShape(ColliderDesc& desc, const glm::vec3& scale) const {
  desc.shape = ColliderShape::Capsule;
  desc.radius = radius * std::max(scale.x, scale.z);
  // The caps never shrink below a sphere.
  desc.height = std::max(height * scale.y, 2.0f * desc.radius);
}

}  // namespace sr
