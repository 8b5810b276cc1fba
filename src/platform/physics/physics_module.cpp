/*
 * Registers three collider shapes and the rigid body by name; with no engine passed in, no physics
 * world is made here.
 */
#include "platform/physics/physics_module.h"

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/field_codecs.h"

namespace sr {

void RegisterPhysicsModule(TypeRegistry& registry) {
  // Collider itself is not registered: its DescribeShape is pure virtual, so it cannot be
  // instantiated.
  registry.RegisterComponent<BoxCollider>("sr::BoxCollider");
  registry.RegisterComponent<CapsuleCollider>("sr::CapsuleCollider");
  registry.RegisterComponent<Rigidbody>("sr::Rigidbody");
  registry.RegisterComponent<SphereCollider>("sr::SphereCollider");
}

}  // namespace sr
