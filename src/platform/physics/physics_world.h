#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <span>

#include "platform/physics/body_desc.h"
#include "platform/physics/collider_desc.h"
#include "platform/physics/contact_event.h"
#include "platform/physics/physics_handle.h"
#include "platform/physics/physics_pose.h"

namespace sr {

// The rigid body world under the engine's physics components. It advances in fixed steps of
// kFixedStep with gravity (0, -9.81, 0) and reports trigger and collision events after each step.
//
// Bodies are simulated (gravity, impulses, contacts) or kinematic (placed by their entity every
// step). Colliders are static without a body, or attached to one and moving with it; the solid
// colliders of a body make up its collision shape. Every call that takes an id rejects a stale one
// (returns false or nothing).
//
// Events, after each Step() and in a fixed order (pair exits first, then enters, pairs ordered by
// the colliders' creation slots, each pair's lower slot first):
//   TriggerEnter / TriggerExit  a trigger and anything else, at least one of them on a body;
//   CollisionEnter              two solid colliders, at least one on a body (kinematic ones too).
// Two static colliders never produce events. A pair lasts while the shapes touch or interpenetrate;
// a collision pair also survives a single step without contact, so resting and rolling contacts,
// which the library loses for a step now and then, do not repeat enters.
// Disabling a collider ends its trigger pairs with TriggerExit at the next step; removing a
// collider ends its pairs silently (its userData may already be gone).
class PhysicsWorld {
 public:
  static constexpr float kFixedStep = 0.02f;

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Advances one fixed step and replaces Events() with this step's events.
  void Step();
  std::span<const ContactEvent> Events() const;

  BodyId AddBody(const BodyDesc& desc);
  // Its colliders stay, as static colliders at their current world pose.
  bool RemoveBody(BodyId id);
  bool Contains(BodyId id) const;
  // Turning kinematic off hands the body to the simulation where it stands, at rest.
  bool SetKinematic(BodyId id, bool kinematic);
  bool SetUseGravity(BodyId id, bool useGravity);
  // Places the body: kinematic bodies derive their velocity from the move, simulated ones teleport.
  bool SetBodyPose(BodyId id, glm::vec3 position, glm::quat rotation);
  std::optional<PhysicsPose> GetBodyPose(BodyId id) const;
  std::optional<glm::vec3> GetVelocity(BodyId id) const;

  // Returns a null id for a stale body or an invalid size.
  ColliderId AddCollider(const ColliderDesc& desc);
  bool RemoveCollider(ColliderId id);
  bool Contains(ColliderId id) const;
  bool SetColliderEnabled(ColliderId id, bool enabled);
  // World pose for a static collider, pose in the body's frame for an attached one.
  bool SetColliderPose(ColliderId id, glm::vec3 position, glm::quat rotation);
  // Moves the collider onto another body (or none, making it static); pose as in SetColliderPose.
  // Ongoing pairs carry on.
  bool SetColliderBody(ColliderId id, std::optional<BodyId> body, glm::vec3 position, glm::quat rotation);

  // Impulses change simulated bodies only (waking them) and return whether they did.
  bool AddImpulse(BodyId id, glm::vec3 worldImpulse);
  bool AddRelativeImpulse(BodyId id, glm::vec3 localImpulse);
  // power x (1 - d / radius) for a centre of mass at distance d < radius from the centre, pushed
  // away from the centre lowered by upwardsModifier, so the push also lifts.
  bool AddExplosionImpulse(BodyId id, float power, glm::vec3 centre, float radius, float upwardsModifier);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sr
