/*
 * Forwards each call to one owned PhysicsWorld, passing arguments, ids and results through
 * unchanged, so a rejected stale id shows up here as the same false or empty result. Step() is the
 * exception: it copies the world's events into LinkedContactEvent values that the caller owns,
 * which stay usable after the next step replaces the world's list.
 */
#include "physics/physics_world_link.h"

#include "physics/physics_world.h"

namespace sr {

// The header only forward declares PhysicsWorld and so repeats the step length; changing one of
// the two alone stops the build here.
static_assert(PhysicsWorldLink::kFixedStep == PhysicsWorld::kFixedStep);

PhysicsWorldLink::PhysicsWorldLink() : world_(std::make_unique<PhysicsWorld>()) {}
// Defaulted here, where PhysicsWorld is a complete type, because unique_ptr cannot delete an
// incomplete one.
PhysicsWorldLink::~PhysicsWorldLink() = default;

std::vector<LinkedContactEvent> PhysicsWorldLink::Step() {
  world_->Step();
  std::vector<LinkedContactEvent> out;
  out.reserve(world_->Events().size());
  for (const ContactEvent& e : world_->Events()) {
    LinkedContactEvent& linked = out.emplace_back();
    // There is no default case: a kind added to ContactEventKind needs its own line, or the event
    // keeps the initial TriggerEnter.
    switch (e.kind) {
      case ContactEventKind::TriggerEnter: linked.kind = LinkedContactEvent::Kind::TriggerEnter; break;
      case ContactEventKind::TriggerExit: linked.kind = LinkedContactEvent::Kind::TriggerExit; break;
      case ContactEventKind::CollisionEnter: linked.kind = LinkedContactEvent::Kind::CollisionEnter; break;
    }
    linked.self = e.self;
    linked.other = e.other;
    // Only position and normal are carried over; an event without contact points gets an empty
    // list.
    for (const ContactPoint& p : e.contacts) linked.contacts.push_back({p.position, p.normal});
  }
  return out;
}

BodyId PhysicsWorldLink::AddBody(const BodyDesc& desc) { return world_->AddBody(desc); }
bool PhysicsWorldLink::RemoveBody(BodyId id) { return world_->RemoveBody(id); }
bool PhysicsWorldLink::SetKinematic(BodyId id, bool kinematic) { return world_->SetKinematic(id, kinematic); }
bool PhysicsWorldLink::SetUseGravity(BodyId id, bool useGravity) { return world_->SetUseGravity(id, useGravity); }
bool PhysicsWorldLink::SetBodyPose(BodyId id, glm::vec3 position, glm::quat rotation) {
  return world_->SetBodyPose(id, position, rotation);
}
std::optional<PhysicsPose> PhysicsWorldLink::GetBodyPose(BodyId id) const { return world_->GetBodyPose(id); }
std::optional<glm::vec3> PhysicsWorldLink::GetVelocity(BodyId id) const { return world_->GetVelocity(id); }

ColliderId PhysicsWorldLink::AddCollider(const ColliderDesc& desc) { return world_->AddCollider(desc); }
bool PhysicsWorldLink::RemoveCollider(ColliderId id) { return world_->RemoveCollider(id); }
bool PhysicsWorldLink::SetColliderPose(ColliderId id, glm::vec3 position, glm::quat rotation) {
  return world_->SetColliderPose(id, position, rotation);
}
bool PhysicsWorldLink::SetColliderBody(ColliderId id, std::optional<BodyId> body, glm::vec3 position,
                                       glm::quat rotation) {
  return world_->SetColliderBody(id, body, position, rotation);
}

// The value is taken as an impulse: nothing on this path multiplies a force by kFixedStep.
bool PhysicsWorldLink::AddImpulse(BodyId id, glm::vec3 worldImpulse) { return world_->AddImpulse(id, worldImpulse); }
bool PhysicsWorldLink::AddRelativeImpulse(BodyId id, glm::vec3 localImpulse) {
  return world_->AddRelativeImpulse(id, localImpulse);
}
bool PhysicsWorldLink::AddExplosionImpulse(BodyId id, float power, glm::vec3 centre, float radius,
                                           float upwardsModifier) {
  return world_->AddExplosionImpulse(id, power, centre, radius, upwardsModifier);
}

}  // namespace sr
