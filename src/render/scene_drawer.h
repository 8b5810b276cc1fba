#pragma once

#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "core/object.h"
#include "render/camera.h"
#include "render/mesh.h"
#include "render/scene_meshes.h"
#include "render/ui_draw_list.h"
#include "render/ui_drawer.h"

namespace sr {

class Engine;
class Entity;
class Font;
class RailSpline;
class Renderer2D;
class Renderer3D;

// Draws what the engine's loaded scenes hold: the world seen from the game's camera (rails, racers,
// walls, pickups, boosters, the finish) and then the UI. Knows the game only by tags, names and engine
// components, and draws whatever part of a level is there.
class SceneDrawer {
 public:
  SceneDrawer();  // needs a current GL context
  ~SceneDrawer();

  // A whole frame into a drawable of `viewport` pixels.
  void Draw(Engine& engine, Renderer3D& world, Renderer2D& ui, const Font& font, glm::ivec2 viewport);
  void DrawWorld(Engine& engine, Renderer3D& world, glm::ivec2 viewport);
  void DrawUi(Engine& engine, Renderer2D& ui, const Font& font, glm::ivec2 viewport);

  // The camera of the last frame drawn.
  const Camera& LastCamera() const { return camera_; }
  // Rails whose meshes are built, for tests: a rail is built once, however many frames it is drawn.
  std::size_t CachedRails() const { return rails_.size(); }
  int RailBuilds() const { return railBuilds_; }
  float GroundHeight() const { return groundY_; }

 private:
  struct CachedRail {
    Ref<RailSpline> rail;
    Mesh mesh;
  };
  struct Racer {
    Entity* root;
    bool player;
  };

  void UpdateRailCache(const std::vector<RailSpline*>& rails);
  void PlaceCamera(Engine& engine, glm::ivec2 viewport);
  void DrawRacer(Renderer3D& world, Entity& root, const glm::vec4& paint);
  void DrawTagged(Engine& engine, Renderer3D& world, float time);

  std::unique_ptr<SceneMeshes> meshes_;
  std::vector<CachedRail> rails_;
  int railBuilds_ = 0;
  std::vector<Ref<Entity>> brickedWalls_;  // walls seen with bricks, so an emptied wall stays empty
  float groundY_ = 0.0f;
  Camera camera_;
  UiDrawer uiDrawer_;
  UiDrawList uiList_;
};

}  // namespace sr
