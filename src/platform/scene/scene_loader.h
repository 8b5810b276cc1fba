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
//   {"name": "Player", "tag": "Player", "active": true, "position": [x,y,z], "rotation": [ex,ey,ez] (degrees),
//    "scale": [x,y,z], "components": [{"type": "StickmanMovement", "startMovementSpeed": 8, ...}],
//    "children": [ENTITY, ...]}
// or a prefab instance: {"prefab": "rival", "name": ..., "position": ..., "overrides": {"Child/Path":
//   {"ComponentType": {"field": value}}}, "components": [...], "children": [...]}; "." names the instance root.
// References are entity paths: from the scene root in a scene file (also in overrides), from the prefab's
// root inside a prefab file. Every fault is a LoadError naming the file and the JSON path.
class SceneLoader {
 public:
  // Fills the scene and runs Awake/OnEnable; on error nothing is left behind.
  static void Load(Engine& engine, Scene& scene, const nlohmann::json& doc, const std::string& file);
  static Entity& Instantiate(Engine& engine, const PrefabAsset& prefab, Entity* parent, Scene& scene);
};

}  // namespace sr
