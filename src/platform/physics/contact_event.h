#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace sr {

enum class ContactEventKind { TriggerEnter, TriggerExit, CollisionEnter };

struct WorldContactPoint {
  glm::vec3 position{0.0f};  // world, halfway between the two surfaces
  glm::vec3 normal{0.0f};    // unit, from the other collider toward the receiver
  float separation = 0.0f;   // negative while the shapes interpenetrate
};

// One event as seen by one collider: `self` receives it, `other` is the collider it met (both are
// the colliders' userData). Each pair yields two events, one per side.
struct ContactEvent {
  ContactEventKind kind = ContactEventKind::TriggerEnter;
  std::uint64_t self = 0;
  std::uint64_t other = 0;
  std::vector<WorldContactPoint> contacts;  // collisions only
};

}  // namespace sr
