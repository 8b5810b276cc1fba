#pragma once
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/physics/physics_handle.h"
#include "platform/physics/physics_pose.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace sr {

class PhysicsWorld;

// Force: a push over one physics step; Impulse: an instantaneous change of momentum.
enum class ForceMode { Force, Impulse };

// A rigid body under its entity, present in the physics world while enabled on an active entity.
// Kinematic bodies follow their entity; simulated ones move it. The colliders on its entity and on
// children without a body of their own make up its shape.
class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  bool useGravity = true;
  bool isKinematic = false;

  bool IsKinematic() const { return isKinematic; }
  bool UseGravity() const { return useGravity; }
  // Turning kinematic off hands the body to the simulation where its entity stands, at rest.
  void SetKinematic(bool kinematic);
  void SetUseGravity(bool on);
  // Hands a body that its entity carried over to the simulation: gravity on, then kinematic off.
  void ReleaseToPhysics() {
    SetUseGravity(true);
    SetKinematic(false);
  }

  // Pushes act on simulated bodies only; a kinematic or disabled body ignores them.
  void AddForce(const glm::vec3& worldForce, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
  // Away from `centre` lowered by upwardsModifier, fading to nothing at `radius`.
  void AddExplosionForce(float power, const glm::vec3& centre, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);
  glm::vec3 Velocity() const;

  bool InWorld() const { return static_cast<bool>(id_); }
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Rigidbody>& b);

 private:
  friend class PhysicsSystem;
  PhysicsWorld* World() const;
  BodyId id_;
  PhysicsPose lastPose_;  // where the simulation last put the entity
  std::uint64_t poseStamp_ =
      UINT64_MAX;  // the entity's transform stamp when a kinematic pose was last pushed
};

}  // namespace sr
