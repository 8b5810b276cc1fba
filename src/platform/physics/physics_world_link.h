#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "physics/body_desc.h"
#include "physics/collider_desc.h"
#include "physics/physics_handle.h"
#include "physics/physics_pose.h"

namespace sr {

class PhysicsWorld;

// One step's contact event, as the physics components hand it on.
struct LinkedContactEvent {
  enum class Kind { TriggerEnter, TriggerExit, CollisionEnter };
  struct Point {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};  // toward the receiver
  };
  Kind kind = Kind::TriggerEnter;
  std::uint64_t self = 0;
  std::uint64_t other = 0;
  std::vector<Point> contacts;
};

// The physics world as the components reach it. The world's event header and the scene's collision
// header both name a ContactPoint, so the components talk to the world through this thin forwarder,
// whose source alone sees the world's own types.
class PhysicsWorldLink {
 public:
  PhysicsWorldLink();
  ~PhysicsWorldLink();
  PhysicsWorldLink(const PhysicsWorldLink&) = delete;
  PhysicsWorldLink& operator=(const PhysicsWorldLink&) = delete;

  // Steps once and returns that step's events.
  std::vector<LinkedContactEvent> Step();

  BodyId AddBody(const BodyDesc& desc);
  bool RemoveBody(BodyId id);
  bool SetKinematic(BodyId id, bool kinematic);
  bool SetUseGravity(BodyId id, bool useGravity);
  bool SetBodyPose(BodyId id, glm::vec3 position, glm::quat rotation);
  std::optional<PhysicsPose> GetBodyPose(BodyId id) const;
  std::optional<glm::vec3> GetVelocity(BodyId id) const;

  ColliderId AddCollider(const ColliderDesc& desc);
  bool RemoveCollider(ColliderId id);
  bool SetColliderPose(ColliderId id, glm::vec3 position, glm::quat rotation);
  bool SetColliderBody(ColliderId id, std::optional<BodyId> body, glm::vec3 position, glm::quat rotation);

  bool AddImpulse(BodyId id, glm::vec3 worldImpulse);
  bool AddRelativeImpulse(BodyId id, glm::vec3 localImpulse);
  bool AddExplosionImpulse(BodyId id, float power, glm::vec3 centre, float radius, float upwardsModifier);

  static constexpr float kFixedStep = 0.02f;

 private:
  std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace sr
