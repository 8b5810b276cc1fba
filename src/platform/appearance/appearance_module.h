#pragma once

namespace sr {

class TypeRegistry;

// Adds the appearance module to the registry: what an entity looks like and a level's theme.
void RegisterAppearanceModule(TypeRegistry& registry);

}  // namespace sr
