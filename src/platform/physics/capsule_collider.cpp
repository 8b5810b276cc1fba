/*
 * Describes a capsule to the physics world from its radius, height and the entity's scale, and
 * rejects negative or non-finite sizes.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>

#include "platform/scene/field_codecs.h"

namespace sr {

void CapsuleCollider::DescribeShape(ColliderDesc& desc, const glm::vec3& scale) const {
  desc.shape = ColliderShape::Capsule;
  // A capsule's cross-section stays round, so the larger sideways scale wins. Radius 0.5 at scale
  // (3, 1, 1) becomes 1.5, and height 2 is then raised to 3.
  desc.radius = radius * std::max(scale.x, scale.z);
  // The caps never shrink below a sphere.
  desc.height = std::max(height * scale.y, 2.0f * desc.radius);
}

}  // namespace sr

void sr::CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& b) {
  b.Field("center", &CapsuleCollider::center)
      .Field("radius", &CapsuleCollider::radius,
             [](float r) { return r >= 0 && std::isfinite(r) ? nullptr : "a radius cannot be negative"; })
      .Field("height", &CapsuleCollider::height,
             [](float h) { return h >= 0 && std::isfinite(h) ? nullptr : "a height cannot be negative"; })
      .Field("isTrigger", &CapsuleCollider::isTrigger);
}
