#pragma once
#include <memory>
#include <vector>

#include "core/object.h"
#include "physics/physics_world.h"
#include "scene/engine_system.h"

namespace sr {

class Collider;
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
  void Dispatch(const std::vector<ContactEvent>& events);

  Engine& engine_;
  PhysicsWorld world_;
  std::vector<Ref<Rigidbody>> bodies_;
  std::vector<Ref<Collider>> colliders_;
};

}  // namespace sr
