/*
 * Ties the component to its body in the physics world through id_, which this code only clears;
 * setting it is left to PhysicsSystem, a friend. Setters store their field first and then update
 * the body if World() finds one, while pushes without a world are dropped.
 */
#include "platform/physics/rigidbody.h"

#include "platform/physics/physics_system.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"

namespace sr {

namespace {
// A force of 10 becomes an impulse of 10 * 0.02 = 0.2 for one step; an impulse of 10 stays 10.
float ImpulseScale(ForceMode mode) { return mode == ForceMode::Impulse ? 1.0f : PhysicsWorld::kFixedStep; }
}  // namespace

// Null without an id or a physics system, so callers test the result before use.
PhysicsWorld* Rigidbody::World() const {
  if (!id_) return nullptr;
  PhysicsSystem* physics = PhysicsSystem::Find(GetEngine());
  return physics ? &physics->World() : nullptr;
}

void Rigidbody::OnEnable() { PhysicsSystem::Of(GetEngine()).Register(*this); }

// Unregister sees the component with its id still set; clearing it afterwards makes later calls
// find no world.
void Rigidbody::OnDisable() {
  if (PhysicsSystem* physics = PhysicsSystem::Find(GetEngine())) physics->Unregister(*this);
  id_ = {};
}

void Rigidbody::SetKinematic(bool kinematic) {
  isKinematic = kinematic;
  PhysicsWorld* world = World();
  if (!world) return;
  if (!kinematic) {
    // Start the simulation from where the entity is now, not from the last step's pose.
    world->SetBodyPose(id_, GetEntity().Position(), GetEntity().Rotation());
    // Keeps the record of the simulation's last pose equal to the pose just given to the body.
    lastPose_ = {GetEntity().Position(), GetEntity().Rotation()};
  }
  // Comes after the pose, so the simulation takes over a body already in place.
  world->SetKinematic(id_, kinematic);
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity = on;
  if (PhysicsWorld* world = World()) world->SetUseGravity(id_, on);
}

void Rigidbody::AddForce(const glm::vec3& worldForce, ForceMode mode) {
  if (PhysicsWorld* world = World()) world->AddImpulse(id_, worldForce * ImpulseScale(mode));
}

void Rigidbody::AddRelativeForce(const glm::vec3& localForce, ForceMode mode) {
  if (PhysicsWorld* world = World()) world->AddRelativeImpulse(id_, localForce * ImpulseScale(mode));
}

void Rigidbody::AddExplosionForce(float power, const glm::vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (PhysicsWorld* world = World())
    world->AddExplosionImpulse(id_, power * ImpulseScale(mode), centre, radius, upwardsModifier);
}

// Zero also stands for a missing world or a stale id, not just a resting body.
glm::vec3 Rigidbody::Velocity() const {
  PhysicsWorld* world = World();
  if (!world) return glm::vec3(0.0f);
  return world->GetVelocity(id_).value_or(glm::vec3(0.0f));
}

}  // namespace sr

// Binds the fields directly, bypassing SetUseGravity and SetKinematic.
void sr::Rigidbody::Reflect(TypeBuilder<Rigidbody>& b) {
  b.Field("mass", &Rigidbody::mass)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic);
}
