/*
 * Ties a collider's time in the physics world to its component being enabled, and finds the body
 * it moves with by walking up the parents.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/entity.h"

namespace sr {

// Bodies not in the world are skipped, so the search goes on to the parents.
Rigidbody* Collider::AttachedRigidbody() const {
  for (const Entity* e = EntityPtr(); e; e = e->Parent())
    for (const auto& c : e->Components())
      if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && body->InWorld()) return body;
  return nullptr;
}

void Collider::OnEnable() { PhysicsSystem::Of(GetEngine()).Register(*this); }

void Collider::OnDisable() {
  if (PhysicsSystem* physics = PhysicsSystem::Find(GetEngine())) physics->Unregister(*this);
  // Cleared even when no physics system is found, so InWorld turns false either way.
  id_ = {};
  body_ = {};
}

// Leaving and rejoining makes the world read the sizes again; a collider outside it reads them on
// joining.
void Collider::Refresh() {
  if (!InWorld()) return;
  OnDisable();
  OnEnable();
}

}  // namespace sr
