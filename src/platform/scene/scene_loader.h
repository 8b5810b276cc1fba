#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sr {

class Engine;
class Entity;
class Scene;
struct PrefabAsset;

// Builds entities from scene and prefab files.
//
// A scene file: {"entities": [ENTITY, ...]}. An ENTITY:
//   {"name": "Player", "tag": "Player", "active": true, "position": [x,y,z], "rotation": [ex,ey,ez]
//   (degrees),
//    "scale": [x,y,z], "components": [{"type": "StickmanMovement", "startMovementSpeed": 8, ...}],
//    "children": [ENTITY, ...]}
// or a prefab instance: {"prefab": "rival", "name": ..., "position": ..., "overrides": {"Child/Path":
//   {"ComponentType": {"field": value}, "entity": {"active": false, ...}}}, "components": [...],
//   "children": [...]}; "." names the instance root and a path reaches any entity of the prefab, also one
//   inside a prefab it instances.
// A component type is its plain class name ("RectTransform"); the qualified spelling is a load error.
// References are entity paths: from the scene root in a scene file, from the prefab's root inside a prefab
// file. Override values are read where the override is written, so a level's overrides link an instance to
// the level's entities (and to other instances) by scene paths. Every fault is a LoadError naming the file
// and the JSON path.
class SceneLoader {
 public:
  // Fills the scene and runs Awake/OnEnable; on error nothing is left behind.
  static void Load(Engine& engine, Scene& scene, const nlohmann::json& doc, const std::string& file);
  static Entity& Instantiate(Engine& engine, const PrefabAsset& prefab, Entity* parent, Scene& scene);
};

}  // namespace sr
