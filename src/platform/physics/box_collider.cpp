/*
 * Turns a box's size and its entity's scale into the half extents the physics world takes, and
 * checks the size when the field is read.
 */
#include "platform/physics/box_collider.h"

#include "platform/scene/field_codecs.h"

namespace sr {

void BoxCollider::DescribeShape(ColliderDesc& desc, const glm::vec3& scale) const {
  desc.shape = ColliderShape::Box;
  // Size 2 at scale 3 gives a half extent of 3.
  desc.halfExtents = glm::abs(size) * scale * 0.5f;
}

}  // namespace sr

void sr::BoxCollider::Reflect(TypeBuilder<BoxCollider>& b) {
  b.Field("center", &BoxCollider::center)
      .Field("size", &BoxCollider::size,
             [](const glm::vec3& v) {
               // NaN fails the comparisons, and an infinite component makes the sum infinite.
               return v.x >= 0 && v.y >= 0 && v.z >= 0 && std::isfinite(v.x + v.y + v.z)
                          ? nullptr
                          : "a box's size cannot be negative";
             })
      .Field("isTrigger", &BoxCollider::isTrigger);
}
