#include "physics/sphere_collider.h"

#include <algorithm>

SR_REGISTER_COMPONENT(sr::SphereCollider)

namespace sr {

void SphereCollider::DescribeShape(ColliderDesc& desc, const glm::vec3& scale) const {
  // A sphere stays a sphere: the largest axis of the scale wins.
  desc.shape = ColliderShape::Sphere;
  desc.radius = radius * std::max({scale.x, scale.y, scale.z});
}

}  // namespace sr
