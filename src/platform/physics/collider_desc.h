#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <optional>

#include "platform/physics/physics_handle.h"
#include "platform/physics/physics_pose.h"

namespace sr {

enum class ColliderShape { Box, Sphere, Capsule };

// Everything needed to create a collider. Sizes must be finite and not negative.
struct ColliderDesc {
  ColliderShape shape = ColliderShape::Box;
  glm::vec3 halfExtents{0.5f};  // box
  float radius = 0.5f;          // sphere and capsule
  float height = 2.0f;          // capsule: end to end along local y, caps included
  glm::vec3 centre{0.0f};       // offset of the shape in the collider's own frame
  bool isTrigger = false;       // reports overlaps, never pushes anything
  // The body the collider belongs to and moves with. Without one the collider is static.
  std::optional<BodyId> body;
  // World pose for a static collider; pose in the body's frame for an attached one.
  PhysicsPose pose;
  std::uint64_t userData = 0;  // handed back in events
};

}  // namespace sr
