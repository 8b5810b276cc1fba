#include "physics/box_collider.h"

SR_REGISTER_COMPONENT(sr::BoxCollider)

namespace sr {

void BoxCollider::DescribeShape(ColliderDesc& desc, const glm::vec3& scale) const {
  desc.shape = ColliderShape::Box;
  desc.halfExtents = glm::abs(size) * scale * 0.5f;
}

}  // namespace sr
