#pragma once
#include <memory>
#include <span>
#include <vector>

#include "platform/core/object.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/collision.h"
#include "platform/scene/engine_system.h"

namespace sr {

class Collider;
class Component;
class Rigidbody;
class PhysicsHost;

// Owns an engine's physics world and keeps it in step with the entities: each fixed step it pushes
// kinematic bodies and body-less colliders to their entities' poses, steps, writes simulated bodies
// back to their entities and sends the contact callbacks to the components of each receiving
// collider's entity. It is made on first use, so an engine without physics components has none.
class PhysicsSystem final : public EngineSystem {
 public:
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // The engine's physics, made and hooked into its fixed step on first use.
  static PhysicsSystem& Of(Engine& engine);
  // The engine's physics if it has any.
  static PhysicsSystem* Find(const Engine& engine);

  PhysicsWorld& World() { return world_; }
  void FixedStep(Engine& engine) override;

  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);
  void Register(Collider& collider);
  void Unregister(Collider& collider);

 private:
  friend class PhysicsHost;
  explicit PhysicsSystem(Engine& engine);
  void PushPoses();
  void PullPoses();
  void Dispatch(std::span<const ContactEvent> events);

  Engine& engine_;
  PhysicsWorld world_;
  std::vector<Ref<Rigidbody>> bodies_;
  std::uint64_t bodiesEpoch_ = 1;  // grows when a body joins or leaves the world
  std::vector<Ref<Collider>> colliders_;
  // Dispatch's working storage, kept from step to step so that a step allocates nothing.
  std::vector<ContactEvent> dispatching_;
  std::vector<Ref<Component>> receivers_;
  Collision collision_;
};

}  // namespace sr
