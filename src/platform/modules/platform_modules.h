#pragma once

namespace sr {

class TypeRegistry;

// The engine's modules, one registration function each: their components, asset kinds and systems, so that
// scene files can name them and every engine made afterwards has them. Called once at start-up (through the
// game's own list), before the first engine is made; registering twice is harmless.
void RegisterPlatformModules(TypeRegistry& registry);

}  // namespace sr
