#pragma once

namespace sr {

class TypeRegistry;

// Adds the physics module to the registry: its colliders and bodies (the physics system comes with the first
// of them).
void RegisterPhysicsModule(TypeRegistry& registry);

}  // namespace sr
