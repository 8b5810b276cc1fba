#pragma once

namespace sr {

class TypeRegistry;

// Adds the animation module to the registry: the animator and its controllers' asset kind.
void RegisterAnimationModule(TypeRegistry& registry);

}  // namespace sr
