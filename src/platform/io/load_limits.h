#pragma once
#include <cstddef>

namespace sr::load_limits {

// What the game accepts from the files it reads. Real content sits far below each of these; a file beyond
// one is refused with a message naming the file and the place instead of exhausting the stack or memory.
// The README lists them for designers.

// Bytes of one file.
inline constexpr std::size_t kMaxAssetFileBytes = 4u << 20;   // build list, scenes, prefabs, definitions
inline constexpr std::size_t kMaxScriptFileBytes = 8u << 20;  // input scripts (a long recording is ~1 MB)
inline constexpr std::size_t kMaxPrefsFileBytes = 1u << 20;

// Nesting of arrays and objects in a JSON file.
inline constexpr int kMaxJsonDepth = 64;
// Entities below the top of a scene, counting through prefab instances.
inline constexpr int kMaxEntityDepth = 32;
// Prefab instances inside prefab instances.
inline constexpr int kMaxPrefabDepth = 16;
// Entities one scene load or one prefab instance may create.
inline constexpr int kMaxEntitiesPerLoad = 50000;
// Items of one array field of a component or definition.
inline constexpr std::size_t kMaxArrayItems = 10000;
// Bytes of text and of array items one scene load (or one prefab instanced at run time) keeps, across every
// prefab instance in it: an item counts its size in memory, a reference also the place it was read at, held
// until the load ends. The longest level keeps about 17 KB.
inline constexpr std::size_t kMaxLoadBytes = 16u << 20;

// The size of a number in a field of a component or definition.
inline constexpr double kMaxFieldNumber = 1e9;

// A particle effect's pool and burst, and the pools of every live emitter together (about 50 MB).
inline constexpr int kMaxParticles = 10000;
inline constexpr std::size_t kMaxPooledParticles = 1000000;
// Points of a stage bar (each is an entity).
inline constexpr int kMaxStages = 1000;

// Rails, in the rail entity's own units: enough for a track ten times the longest level, small enough
// that its curve table and meshes stay a few megabytes.
inline constexpr float kMaxRailCoordinate = 10000.0f;
inline constexpr std::size_t kMaxRailPoints = 4096;
inline constexpr double kMaxRailLength = 20000.0;

}  // namespace sr::load_limits
