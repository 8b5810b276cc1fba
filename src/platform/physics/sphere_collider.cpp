#include "platform/physics/sphere_collider.h"

#include <algorithm>

#include "platform/scene/field_codecs.h"

namespace sr {

void SphereCollider::DescribeShape(ColliderDesc& desc, const glm::vec3& scale) const {
  // A sphere stays a sphere: the largest axis of the scale wins.
  desc.shape = ColliderShape::Sphere;
  desc.radius = radius * std::max({scale.x, scale.y, scale.z});
}

}  // namespace sr

void sr::SphereCollider::Reflect(TypeBuilder<SphereCollider>& b) {
  b.Field("center", &SphereCollider::center)
      .Field("radius", &SphereCollider::radius,
             [](float r) { return r >= 0 && std::isfinite(r) ? nullptr : "a radius cannot be negative"; })
      .Field("isTrigger", &SphereCollider::isTrigger);
}
