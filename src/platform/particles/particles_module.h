#pragma once

namespace sr {

class TypeRegistry;

// Adds the particles module to the registry: the particle system and its effects' asset kind.
void RegisterParticlesModule(TypeRegistry& registry);

}  // namespace sr
