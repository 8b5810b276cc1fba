#pragma once

namespace sr {

class TypeRegistry;

// Adds the splines module to the registry: the rails and what follows and projects onto them.
void RegisterSplinesModule(TypeRegistry& registry);

}  // namespace sr
