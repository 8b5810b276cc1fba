#pragma once

namespace sr {
class TypeRegistry;
}

// Registers every component type a scene file may name: the engine's, then the game's. Every program that
// loads scenes (the game, the tests, the benchmarks, the fuzzers) calls it once before the first load.
void RegisterGameComponents(sr::TypeRegistry& registry);
