#pragma once

namespace sr {

class TypeRegistry;

// Registers every component type of the engine layer, so that scene files can name them. Called once at
// start-up (through the game's own list); registering twice is harmless.
void RegisterPlatformComponents(TypeRegistry& registry);

}  // namespace sr
