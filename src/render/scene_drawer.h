#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "render/camera.h"
#include "render/environment.h"
#include "render/mesh.h"
#include "render/rail_poses.h"
#include "render/scene_meshes.h"
#include "render/scene_probe.h"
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
// walls, pickups, boosters, the finish) and then the UI. Knows the game only by engine components (an
// entity is drawn as its Appearance says), and draws whatever part of a level is there.
class SceneDrawer {
 public:
  SceneDrawer();  // needs a current GL context
  ~SceneDrawer();

  // A frame in two passes, each into a drawable of `viewport` pixels: the world, then the UI over it.
  void DrawWorld(Engine& engine, Renderer3D& world, glm::ivec2 viewport);
  void DrawUi(Engine& engine, Renderer2D& ui, const Font& font, glm::ivec2 viewport);

  // The camera of the last frame drawn.
  const Camera& LastCamera() const { return camera_; }
  // Rails whose meshes are built, for tests: a rail is built once, however many frames it is drawn.
  std::size_t CachedRails() const { return rails_.size(); }
  int RailBuilds() const { return railBuilds_; }
  // Rail stretches drawn in the last frame; the rest were out of view or lost in the fog.
  int RailPiecesDrawn() const { return railPiecesDrawn_; }
  // Sets the world's sky, light and fog from the level's theme (the day look without one); returns the
  // ground's colour.
  static glm::vec4 ApplyTheme(Engine& engine, Environment& environment);
  static constexpr double kRailPieceLength = 30.0;
  static constexpr float kRailDetailDistance = 50.0f;  // nearer than this, stretches show every detail
  float GroundHeight() const { return groundY_; }

 private:
  // A rail is built in stretches so the frame only pays for the track in view, and the far stretches
  // in a plainer form.
  struct RailPiece {
    Mesh near;
    Mesh far;
    glm::vec3 min{0.0f}, max{0.0f};  // bounds, world space
  };
  struct CachedRail {
    Ref<RailSpline> rail;
    RailPoses poses;  // read once; the pieces are built from these
    std::vector<RailPiece> pieces;
  };

  void UpdateRailCache(const std::vector<RailSpline*>& rails);
  void DrawRails(Renderer3D& world);
  void PlaceCamera(Engine& engine, glm::ivec2 viewport);
  void DrawRacer(Renderer3D& world, Entity& root, const glm::vec4& paint, float time);
  void DrawParticle(Renderer3D& world, const ParticleSample& particle);
  void DrawNitroJet(Renderer3D& world, const Entity& nozzle, const glm::vec3& forward, float time);
  void DrawProps(Engine& engine, Renderer3D& world, float time);

  std::unique_ptr<SceneMeshes> meshes_;
  std::vector<CachedRail> rails_;
  int railBuilds_ = 0;
  int railPiecesDrawn_ = 0;
  std::vector<Ref<Entity>> brickedWalls_;  // walls seen with bricks, so an emptied wall stays empty
  float groundY_ = 0.0f;
  Camera camera_;
  UiDrawer uiDrawer_;
  UiDrawList uiList_;
};

}  // namespace sr
