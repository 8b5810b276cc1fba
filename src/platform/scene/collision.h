#pragma once
#include <glm/glm.hpp>
#include <vector>

namespace sr {

class Collider;
class Entity;

struct ContactPoint {
  glm::vec3 point{0.0f};
  // Points from the other collider toward the receiver of the callback.
  glm::vec3 normal{0.0f};
};

// What a collision-enter callback receives: the other party and the contact points.
struct Collision {
  Collider* collider = nullptr;  // the other collider
  Entity* entity = nullptr;      // the other collider's entity
  std::vector<ContactPoint> contacts;
};

}  // namespace sr
