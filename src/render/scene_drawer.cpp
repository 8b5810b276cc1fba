#include "render/scene_drawer.h"

#include "physics/box_collider.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "render/font.h"
#include "render/rail_mesh.h"
#include "render/renderer_2d.h"
#include "render/renderer_3d.h"
#include "render/scene_probe.h"
#include "scene/engine.h"
#include "splines/rail_spline.h"

namespace sr {

namespace {

constexpr float kGroundBelowRails = 1.2f;
const glm::vec4 kGrass(0.46f, 0.78f, 0.36f, 1.0f);
const glm::vec4 kPlayerPaint(1.0f, 0.32f, 0.22f, 1.0f);
const std::array<glm::vec4, 5> kRivalPaints = {{{0.25f, 0.55f, 1.0f, 1.0f},
                                                {0.62f, 0.36f, 0.95f, 1.0f},
                                                {0.25f, 0.78f, 0.40f, 1.0f},
                                                {0.98f, 0.80f, 0.18f, 1.0f},
                                                {0.20f, 0.85f, 0.85f, 1.0f}}};

glm::mat4 PoseOf(const Entity& e) { return glm::translate(glm::mat4(1.0f), e.Position()) * glm::mat4_cast(e.Rotation()); }

// Only the turn about the vertical: arches and buffer stops stand upright whatever their entity's tilt.
glm::mat4 UprightPoseOf(const Entity& e) {
  glm::vec3 forward = e.Forward();
  forward.y = 0.0f;
  const float yaw = glm::length(forward) > 1e-4f ? std::atan2(forward.x, forward.z) : 0.0f;
  return glm::rotate(glm::translate(glm::mat4(1.0f), e.Position()), yaw, glm::vec3(0.0f, 1.0f, 0.0f));
}

bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// Visits every entity of every loaded scene that is active in the hierarchy, in hierarchy order.
template <class F>
void ForEachActiveEntity(Engine& engine, F&& visit) {
  const auto walk = [&](const Scene& scene) {
    scene.ForEachEntity([&](Entity* e) {
      if (e->ActiveInHierarchy()) visit(*e);
    });
  };
  for (const auto& scene : engine.Scenes()) walk(*scene);
  walk(engine.PersistentScene());
}

}  // namespace

SceneDrawer::SceneDrawer() : meshes_(std::make_unique<SceneMeshes>()) {}
SceneDrawer::~SceneDrawer() = default;

void SceneDrawer::Draw(Engine& engine, Renderer3D& world, Renderer2D& ui, const Font& font, glm::ivec2 viewport) {
  DrawWorld(engine, world, viewport);
  DrawUi(engine, ui, font, viewport);
}

void SceneDrawer::UpdateRailCache(const std::vector<RailSpline*>& rails) {
  bool same = rails.size() == rails_.size();
  for (std::size_t i = 0; same && i < rails.size(); ++i) same = rails_[i].rail.Get() == rails[i];
  if (same) return;
  // A new set of rails (a scene load, usually): the ground and every rail's supports follow the lowest rail.
  rails_.clear();
  float lowest = 0.0f;
  for (std::size_t i = 0; i < rails.size(); ++i) {
    const float h = LowestRailHeight(*rails[i]);
    lowest = i == 0 ? h : std::min(lowest, h);
  }
  groundY_ = rails.empty() ? 0.0f : lowest - kGroundBelowRails;
  RailMeshSettings settings;
  settings.groundY = groundY_;
  for (RailSpline* rail : rails) {
    rails_.push_back({Ref<RailSpline>(rail), Mesh(BuildRailMesh(*rail, settings))});
    ++railBuilds_;
  }
}

void SceneDrawer::PlaceCamera(Engine& engine, glm::ivec2 viewport) {
  camera_ = Camera();
  camera_.aspect = static_cast<float>(std::max(viewport.x, 1)) / static_cast<float>(std::max(viewport.y, 1));
  glm::vec3 position;
  glm::quat rotation;
  float fov = 40.0f;
  if (scene_probe::ActiveCameraPose(engine, position, rotation, fov)) {
    camera_.position = position;
    camera_.rotation = rotation;
    camera_.verticalFovDegrees = std::clamp(fov, 5.0f, 150.0f);
  } else {
    camera_.position = {0.0f, 6.0f, -10.0f};
    camera_.verticalFovDegrees = 40.0f;
    camera_.LookAt({0.0f, 1.0f, 10.0f});
  }
}

void SceneDrawer::DrawWorld(Engine& engine, Renderer3D& world, glm::ivec2 viewport) {
  UpdateRailCache(engine.FindAll<RailSpline>());
  PlaceCamera(engine, viewport);
  const float time = static_cast<float>(engine.Time().time);

  world.BeginFrame(camera_, viewport);
  world.DrawGround(groundY_, kGrass);
  const float spacing = SceneMeshes::kGridSpacing;
  const glm::vec3 gridAt(std::round(camera_.position.x / spacing) * spacing, groundY_ + 0.01f,
                         std::round(camera_.position.z / spacing) * spacing);
  world.Draw(meshes_->GroundGrid(), PlaceAt(gridAt));
  for (const CachedRail& rail : rails_) world.Draw(rail.mesh, glm::mat4(1.0f));

  // Racers: the player's root, and every other root entity that rides a rail.
  std::vector<Entity*> rivals;
  Entity* player = nullptr;
  ForEachActiveEntity(engine, [&](Entity& e) {
    if (e.Parent()) return;
    if (e.Name() == "Player" || e.CompareTag("Player")) {
      if (!player) player = &e;
    } else if (e.GetComponent<SplineFollower>()) {
      rivals.push_back(&e);
    }
  });
  if (player) DrawRacer(world, *player, kPlayerPaint);
  for (std::size_t i = 0; i < rivals.size(); ++i) DrawRacer(world, *rivals[i], kRivalPaints[i % kRivalPaints.size()]);

  DrawTagged(engine, world, time);
  scene_probe::ForEachParticle(engine, [&](const ParticleSample& p) { world.DrawParticle(p.position, p.size, p.colour); });
  world.EndFrame();
}

void SceneDrawer::DrawRacer(Renderer3D& world, Entity& root, const glm::vec4& paint) {
  const glm::mat4 pose = PoseOf(root);
  world.Draw(meshes_->Trolley(), pose, paint);
  const std::string animation = scene_probe::PoseOf(root);
  if (animation != "Vanish") world.Draw(meshes_->Rider(animation), pose);
  world.DrawShadow(root.Position() - glm::vec3(0.0f, 0.2f, 0.0f), 1.3f, 0.5f);
}

void SceneDrawer::DrawTagged(Engine& engine, Renderer3D& world, float time) {
  std::erase_if(brickedWalls_, [](const Ref<Entity>& wall) { return !wall.Get(); });
  int brickIndex = 0;
  ForEachActiveEntity(engine, [&](Entity& e) {
    // Bricks fly free once a wall bursts, so they are drawn wherever they are.
    if (StartsWith(e.Name(), "Brick")) {
      const float shade = 0.88f + 0.12f * std::sin(static_cast<float>(brickIndex++) * 2.7f);
      // The brick mesh is a unit box, sized like the brick's collider so that a wall stands closed.
      glm::vec3 size(0.98f, 0.48f, 0.48f);
      if (auto* box = e.GetComponent<BoxCollider>()) size = box->size * e.LossyScale();
      world.Draw(meshes_->Brick(), glm::scale(PoseOf(e), size), {0.86f * shade, 0.36f * shade, 0.24f * shade, 1.0f});
      return;
    }
    const std::string& tag = e.Tag();
    // A tagged prop's tagged parts belong to it.
    if (tag == "Untagged" || (e.Parent() && e.Parent()->CompareTag(tag))) return;
    if (tag == "Obstacle") {
      // A wall without bricks of its own (not laid out in the level yet) still shows where it stands.
      // One whose bricks have all flown off stays empty.
      bool hasBricks = false;
      for (Entity* child : e.Children()) hasBricks = hasBricks || StartsWith(child->Name(), "Brick");
      const Ref<Entity> wall(&e);
      const bool hadBricks = std::find(brickedWalls_.begin(), brickedWalls_.end(), wall) != brickedWalls_.end();
      if (hasBricks && !hadBricks) brickedWalls_.push_back(wall);
      if (!hasBricks && !hadBricks) world.Draw(meshes_->Wall(), UprightPoseOf(e));
    } else if (tag == "Modificator") {
      if (scene_probe::PoseOf(e) == "Vanish") return;
      const glm::vec3 at = e.Position() + glm::vec3(0.0f, 0.9f + 0.15f * std::sin(time * 3.0f), 0.0f);
      const glm::mat4 spin = glm::rotate(glm::translate(glm::mat4(1.0f), at), time * 2.5f, glm::vec3(0.0f, 1.0f, 0.0f));
      world.Draw(meshes_->NitroCan(), spin);
      world.DrawParticle(at, 2.0f, {0.3f, 0.85f, 1.0f, 0.5f}, ParticleBlend::Additive);
      world.DrawShadow(e.Position(), 0.5f, 0.3f);
    } else if (tag == "RailModificator") {
      const float pulse = 0.75f + 0.25f * std::sin(time * 6.0f);
      world.Draw(meshes_->Chevrons(), PoseOf(e), {pulse, pulse, pulse, 1.0f});
      world.DrawParticle(e.Position() + glm::vec3(0.0f, 0.2f, 0.0f), 2.4f, {1.0f, 0.8f, 0.2f, 0.35f * pulse},
                         ParticleBlend::Additive);
    } else if (tag == "Finish") {
      world.Draw(meshes_->FinishArch(), UprightPoseOf(e));
    } else if (tag == "Edge") {
      world.Draw(meshes_->BufferStop(), UprightPoseOf(e));
    }
  });
}

void SceneDrawer::DrawUi(Engine& engine, Renderer2D& ui, const Font& font, glm::ivec2 viewport) {
  uiList_.Clear();
  uiDrawer_.Collect(engine, uiList_);
  ui.Begin(viewport);
  uiList_.Submit(ui, font);
  ui.End();
}

}  // namespace sr
