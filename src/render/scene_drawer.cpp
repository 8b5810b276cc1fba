#include "render/scene_drawer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <utility>
#include <vector>

#include "platform/appearance/appearance.h"
#include "platform/appearance/level_theme.h"
#include "platform/scene/engine.h"
#include "platform/splines/rail_spline.h"
#include "render/font.h"
#include "render/rail_mesh.h"
#include "render/renderer_2d.h"
#include "render/renderer_3d.h"
#include "render/scene_probe.h"

namespace sr {

namespace {

constexpr float kGroundBelowRails = 1.2f;
const glm::vec4 kGrass(0.30f, 0.60f, 0.24f, 1.0f);

glm::mat4 PoseOf(const Entity& e) {
  return glm::translate(glm::mat4(1.0f), e.Position()) * glm::mat4_cast(e.Rotation());
}

// Only the turn about the vertical: arches and buffer stops stand upright whatever their entity's tilt.
glm::mat4 UprightPoseOf(const Entity& e) {
  glm::vec3 forward = e.Forward();
  forward.y = 0.0f;
  const float yaw = glm::length(forward) > 1e-4f ? std::atan2(forward.x, forward.z) : 0.0f;
  return glm::rotate(glm::translate(glm::mat4(1.0f), e.Position()), yaw, glm::vec3(0.0f, 1.0f, 0.0f));
}

MeshKind KindOf(const Entity& e) {
  const Appearance* look = e.GetComponent<Appearance>();
  return look ? look->mesh : MeshKind::None;
}

// A racer's part of the given kind: a child entity of the racer, or null.
Entity* PartOf(const Entity& racer, MeshKind kind) {
  for (Entity* child : racer.Children())
    if (KindOf(*child) == kind) return child;
  return nullptr;
}

// A part without a look of its own draws plain: white paint, its mesh's own size.
glm::vec4 PaintOf(const Entity* part) {
  const Appearance* look = part ? part->GetComponent<Appearance>() : nullptr;
  return look ? look->paint : glm::vec4(1.0f);
}
glm::vec3 SizeOf(const Entity* part) {
  const Appearance* look = part ? part->GetComponent<Appearance>() : nullptr;
  return look ? look->DrawnSize() : glm::vec3(1.0f);
}

// The rider's body sits this high above the racer's origin; the rider mesh is built about the origin.
const glm::vec3 kSeat(0.0f, 0.85f, 0.0f);
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);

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

namespace {
// The stretches of a rail that are laid, in metres along it: the whole rail but its gaps.
std::vector<std::pair<double, double>> LaidStretches(const RailSpline& rail, double length) {
  std::vector<glm::vec2> gaps = rail.gaps;
  std::sort(gaps.begin(), gaps.end(), [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x; });
  std::vector<std::pair<double, double>> laid;
  double from = 0.0;
  for (const glm::vec2& gap : gaps) {
    if (gap.x > from) laid.emplace_back(from, std::min<double>(gap.x, length));
    from = std::max<double>(from, gap.y);
  }
  if (from < length) laid.emplace_back(from, length);
  return laid;
}

// The pieces a rail is built in: for each, the near form's settings (the far form is the same but coarse).
std::vector<RailMeshSettings> PiecesOf(const RailSpline& rail, double length) {
  std::vector<RailMeshSettings> pieces;
  for (const auto& [laidFrom, laidTo] : LaidStretches(rail, length)) {
    const int count =
        std::max(1, static_cast<int>(std::ceil((laidTo - laidFrom) / SceneDrawer::kRailPieceLength)));
    for (int i = 0; i < count; ++i) {
      RailMeshSettings settings;
      settings.from = laidFrom + (laidTo - laidFrom) * i / count;
      settings.to = i + 1 == count ? (laidTo >= length ? -1.0 : laidTo)
                                   : laidFrom + (laidTo - laidFrom) * (i + 1) / count;
      pieces.push_back(settings);
    }
  }
  return pieces;
}
}  // namespace

void SceneDrawer::UpdateRailCache(const std::vector<RailSpline*>& rails) {
  bool same = rails.size() == rails_.size();
  for (std::size_t i = 0; same && i < rails.size(); ++i) same = rails_[i].rail.Get() == rails[i];
  if (same) return;
  // A new set of rails (a scene load, usually). Each rail is read once, at every pose its pieces and its
  // lowest point need; everything after is built from what was read.
  rails_.clear();
  std::vector<std::vector<RailMeshSettings>> pieces;
  for (RailSpline* rail : rails) {
    const double length = rail->Length();
    pieces.push_back(PiecesOf(*rail, length));
    std::vector<double> percents = LowestHeightPercents(length);
    for (RailMeshSettings settings : pieces.back()) {
      for (const bool coarse : {false, true}) {
        settings.coarse = coarse;
        const std::vector<double> more = RailMeshPercents(length, settings);
        percents.insert(percents.end(), more.begin(), more.end());
      }
    }
    rails_.push_back({Ref<RailSpline>(rail), RailPoses::Read(*rail, std::move(percents)), {}});
  }
  // The ground and every rail's supports follow the lowest rail.
  float lowest = 0.0f;
  for (std::size_t i = 0; i < rails_.size(); ++i) {
    const float h = LowestRailHeight(rails_[i].poses);
    lowest = i == 0 ? h : std::min(lowest, h);
  }
  groundY_ = rails_.empty() ? 0.0f : lowest - kGroundBelowRails;
  for (std::size_t r = 0; r < rails_.size(); ++r) {
    CachedRail& cached = rails_[r];
    for (RailMeshSettings settings : pieces[r]) {
      settings.groundY = groundY_;
      settings.coarse = false;
      const MeshData near = BuildRailMesh(cached.poses, settings);
      if (near.Empty()) continue;
      settings.coarse = true;
      RailPiece piece{Mesh(near), Mesh(BuildRailMesh(cached.poses, settings)), near.vertices[0].position,
                      near.vertices[0].position};
      for (const Vertex& v : near.vertices) {
        piece.min = glm::min(piece.min, v.position);
        piece.max = glm::max(piece.max, v.position);
      }
      cached.pieces.push_back(std::move(piece));
    }
    ++railBuilds_;
  }
}

void SceneDrawer::DrawRails(Renderer3D& world) {
  // The planes of the view: a stretch wholly outside one of them is not drawn.
  const glm::mat4 m = glm::transpose(camera_.ViewProjection());
  const std::array<glm::vec4, 6> planes = {m[3] + m[0], m[3] - m[0], m[3] + m[1],
                                           m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  const float fogEnd = world.Env().fogEnd;
  railPiecesDrawn_ = 0;
  for (const CachedRail& rail : rails_) {
    for (const RailPiece& piece : rail.pieces) {
      bool outside = false;
      for (const glm::vec4& plane : planes) {
        // The box corner furthest along the plane's normal.
        const glm::vec3 n(plane);
        const glm::vec3 corner(n.x >= 0.0f ? piece.max.x : piece.min.x,
                               n.y >= 0.0f ? piece.max.y : piece.min.y,
                               n.z >= 0.0f ? piece.max.z : piece.min.z);
        if (glm::dot(n, corner) + plane.w < 0.0f) {
          outside = true;
          break;
        }
      }
      const float distance =
          glm::distance(glm::clamp(camera_.position, piece.min, piece.max), camera_.position);
      if (outside || distance > fogEnd) continue;
      world.Draw(distance < kRailDetailDistance ? piece.near : piece.far, glm::mat4(1.0f));
      ++railPiecesDrawn_;
    }
  }
}

glm::vec4 SceneDrawer::ApplyTheme(Engine& engine, Environment& environment) {
  environment = Environment();
  const LevelTheme* theme = engine.FindFirst<LevelTheme>();
  if (!theme) return kGrass;
  environment.skyZenith = theme->skyZenith;
  environment.skyHorizon = theme->skyHorizon;
  environment.skyBelowHorizon = theme->skyBelowHorizon;
  environment.sunColour = theme->sunColour;
  environment.sunGlow = theme->sunGlow;
  environment.cloudColour = theme->cloudColour;
  environment.skyAmbient = theme->skyAmbient;
  environment.groundAmbient = theme->groundAmbient;
  environment.fogStart = theme->fogStart;
  environment.fogEnd = std::max(theme->fogEnd, theme->fogStart + 1.0f);
  return glm::vec4(theme->groundColour, 1.0f);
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

  const glm::vec4 ground = ApplyTheme(engine, world.Env());
  world.BeginFrame(camera_, viewport);
  world.DrawGround(groundY_, ground);
  DrawRails(world);

  // Racers before the props, each in its own paint.
  ForEachActiveEntity(engine, [&](Entity& e) {
    if (const Appearance* look = e.GetComponent<Appearance>();
        look && look->mesh == MeshKind::Racer && !look->hidden)
      DrawRacer(world, e, *look, time);
  });
  DrawProps(engine, world, time);
  scene_probe::ForEachParticle(engine, [&](const ParticleSample& p) { DrawParticle(world, p); });
  world.EndFrame();
}

void SceneDrawer::DrawRacer(Renderer3D& world, Entity& root, const Appearance& look, float time) {
  const glm::vec4& paint = look.paint;
  const glm::vec4 cap = look.capPaint.a > 0.0f ? look.capPaint : paint;
  // After a fall the trolley and the rider fly apart under physics, so each is drawn where its own body is.
  // A racer without a trolley or a rider part of its own has them drawn at its origin.
  const Entity* trolley = PartOf(root, MeshKind::Trolley);
  const Entity* rider = PartOf(root, MeshKind::Rider);
  const Entity& trolleyBody = trolley ? *trolley : root;
  world.Draw(meshes_->Trolley(), glm::scale(PoseOf(trolleyBody), SizeOf(trolley)), paint * PaintOf(trolley));
  const std::string& animation = scene_probe::PoseOf(root);
  if (animation != "Vanish") {
    const glm::mat4 riderPose = glm::scale(
        rider ? PoseOf(*rider) * glm::translate(glm::mat4(1.0f), -kSeat) : PoseOf(root), SizeOf(rider));
    // A see-through racer (a ghost) is see-through all over.
    world.Draw(meshes_->Rider(animation), riderPose, PaintOf(rider) * glm::vec4(1, 1, 1, paint.a));
    world.Draw(meshes_->Rider(animation, SceneMeshes::RiderPart::Cap), riderPose, cap * PaintOf(rider));
  }

  // The shadow stays on the rail while the trolley rides it and drops to the ground once it is thrown.
  const glm::vec3 at = trolleyBody.Position();
  const float rideHeight = root.Position().y - 0.2f;
  const bool onRail = glm::distance(at, root.Position()) < 0.5f;
  const float shadowY = onRail ? rideHeight : groundY_;
  const float lift = std::max(at.y - shadowY, 0.0f);
  world.DrawShadow({at.x, shadowY, at.z}, 1.3f + 0.1f * lift, 0.5f / (1.0f + 0.4f * lift) * paint.a);

  // The trail streams from the back of the trolley while it rides its rail.
  if (look.trailPaint.a > 0.0f && onRail) {
    const glm::vec3 from = at + glm::vec3(0.0f, 0.45f, 0.0f) - trolleyBody.Forward() * 1.0f;
    world.DrawStreak(from, from - trolleyBody.Forward() * 6.0f, 0.7f, look.trailPaint);
  }

  // The flame burns while its part is switched on.
  const Entity* jet = PartOf(root, MeshKind::NitroJet);
  if (jet && jet->ActiveInHierarchy()) DrawNitroJet(world, *jet, trolleyBody.Forward(), time);
}

void SceneDrawer::DrawParticle(Renderer3D& world, const ParticleSample& p) {
  const std::string& effect = *p.effect;
  if (effect == "warp") {
    // Speed lines: each mote stretched along its flight.
    world.DrawStreak(p.position, p.position - p.velocity * 0.06f, p.size * 1.5f,
                     p.colour * glm::vec4(1, 1, 1, 0.8f));
  } else if (effect == "confetti") {
    // Paper squares, each tumbling at its own rate.
    const float spin =
        static_cast<float>(p.index % 7) * 0.9f + p.age * (3.0f + static_cast<float>(p.index % 5));
    const float flutter = 0.55f + 0.45f * std::abs(std::cos(spin));
    world.DrawParticle(p.position, p.size * 1.6f * flutter, p.colour, ParticleBlend::Alpha, spin, false);
  } else if (effect == "firework") {
    // Sparks: a hot trail with a glow about the head.
    world.DrawStreak(p.position, p.position - p.velocity * 0.05f, p.size, p.colour);
    world.DrawParticle(p.position, p.size * 3.0f, p.colour * glm::vec4(1, 1, 1, 0.5f),
                       ParticleBlend::Additive);
  } else {
    world.DrawParticle(p.position, p.size, p.colour);
  }
}

void SceneDrawer::DrawNitroJet(Renderer3D& world, const Entity& nozzle, const glm::vec3& forward,
                               float time) {
  // A flickering flame out of the back of the trolley, just over its deck so the chase camera sees it:
  // a hot core fading to orange and red.
  constexpr int kPuffs = 8;
  const glm::vec3 back = -forward;
  const glm::vec3 from = nozzle.Position() + kUp * 0.3f;
  for (int i = 0; i < kPuffs; ++i) {
    const float t = static_cast<float>(i) / (kPuffs - 1);
    const float flicker = 0.85f + 0.15f * std::sin(time * 40.0f + static_cast<float>(i) * 1.9f);
    const glm::vec3 at = from + back * (0.1f + 1.3f * t * flicker) + kUp * (0.1f * t);
    const glm::vec4 colour =
        glm::mix(glm::vec4(1.0f, 0.8f, 0.3f, 0.9f), glm::vec4(0.95f, 0.2f, 0.03f, 0.1f), t);
    world.DrawParticle(at, (0.55f - 0.25f * t) * flicker + 0.25f * t, colour, ParticleBlend::Additive);
  }
  world.DrawParticle(from, 1.1f, {0.25f, 0.55f, 1.0f, 0.5f}, ParticleBlend::Additive);
  world.DrawStreak(from, from + back * 1.5f, 0.25f, {1.0f, 0.95f, 0.7f, 0.8f});
}

void SceneDrawer::DrawProps(Engine& engine, Renderer3D& world, float time) {
  std::erase_if(brickedWalls_, [](const Ref<Entity>& wall) { return !wall.Get(); });
  int brickIndex = 0;
  ForEachActiveEntity(engine, [&](Entity& e) {
    const Appearance* look = e.GetComponent<Appearance>();
    if (!look) return;
    switch (look->mesh) {
      case MeshKind::Brick: {
        // Bricks fly free once a wall bursts, so they are drawn wherever they are, each a shade apart.
        const float shade = 0.88f + 0.12f * std::sin(static_cast<float>(brickIndex++) * 2.7f);
        world.Draw(meshes_->Brick(), glm::scale(PoseOf(e), look->DrawnSize()),
                   look->paint * glm::vec4(shade, shade, shade, 1.0f));
        break;
      }
      case MeshKind::Wall: {
        // A wall without bricks of its own (not laid out in the level yet) still shows where it stands.
        // One whose bricks have all flown off stays empty.
        bool hasBricks = false;
        for (Entity* child : e.Children()) hasBricks = hasBricks || KindOf(*child) == MeshKind::Brick;
        const Ref<Entity> wall(&e);
        const bool hadBricks =
            std::find(brickedWalls_.begin(), brickedWalls_.end(), wall) != brickedWalls_.end();
        if (hasBricks && !hadBricks) brickedWalls_.push_back(wall);
        if (!hasBricks && !hadBricks)
          world.Draw(meshes_->Wall(), glm::scale(UprightPoseOf(e), look->DrawnSize()), look->paint);
        break;
      }
      case MeshKind::NitroCan: {
        // A pickup that was taken shrinks away in a flash over its vanish state.
        const scene_probe::PoseSample pose = scene_probe::PoseAndTimeOf(e);
        const float gone = *pose.state == "Vanish" ? std::clamp(pose.normalized, 0.0f, 1.0f) : 0.0f;
        if (gone >= 1.0f) break;
        const float scale = 1.0f - gone * gone;
        const glm::vec3 at =
            e.Position() + glm::vec3(0.0f, 0.9f + 0.15f * std::sin(time * 3.0f) + 0.8f * gone, 0.0f);
        const glm::mat4 spin =
            glm::rotate(PlaceAt(at, look->DrawnSize() * scale), time * (2.5f + 20.0f * gone), kUp);
        world.Draw(meshes_->NitroCan(), spin, look->paint);
        world.DrawParticle(at, 2.0f + 3.0f * gone,
                           {0.3f, 0.85f, 1.0f, 0.5f * (1.0f - gone) + 0.4f * gone * (1.0f - gone)},
                           ParticleBlend::Additive);
        world.DrawShadow(e.Position(), 0.5f * scale, 0.3f);
        break;
      }
      case MeshKind::Chevrons: {
        const float pulse = 0.75f + 0.25f * std::sin(time * 6.0f);
        world.Draw(meshes_->Chevrons(), glm::scale(PoseOf(e), look->DrawnSize()),
                   look->paint * glm::vec4(pulse, pulse, pulse, 1.0f));
        world.DrawParticle(e.Position() + glm::vec3(0.0f, 0.2f, 0.0f), 2.4f,
                           {1.0f, 0.8f, 0.2f, 0.35f * pulse}, ParticleBlend::Additive);
        break;
      }
      case MeshKind::FinishArch:
        world.Draw(meshes_->FinishArch(), glm::scale(UprightPoseOf(e), look->DrawnSize()), look->paint);
        break;
      case MeshKind::BufferStop:
        world.Draw(meshes_->BufferStop(), glm::scale(UprightPoseOf(e), look->DrawnSize()), look->paint);
        break;
      case MeshKind::WarningSign: {
        // A hard blink, seen from far: the board bright and haloed half the time, dim the other half, and
        // two lamps on top flashing in turn.
        const bool lit = std::fmod(time * 2.0f, 1.0f) < 0.5f;
        const float shade = lit ? 1.0f : 0.5f;
        const glm::vec3 size = look->DrawnSize();
        world.Draw(meshes_->WarningSign(), glm::scale(UprightPoseOf(e), size),
                   look->paint * glm::vec4(shade, shade, shade, 1.0f));
        const glm::vec3 at = e.Position() + glm::vec3(0.0f, 0.0f, -0.3f);
        if (lit) world.DrawParticle(at, 6.5f * size.x, {1.0f, 0.2f, 0.75f, 0.35f}, ParticleBlend::Additive);
        const glm::vec3 lamp(1.8f * size.x, 1.45f * size.y, 0.0f);
        world.DrawParticle(at + (lit ? lamp : lamp * glm::vec3(-1.0f, 1.0f, 1.0f)), 1.8f * size.x,
                           {1.0f, 0.9f, 1.0f, 0.9f}, ParticleBlend::Additive);
        break;
      }
      // Racers and their parts are drawn with their racer; None is not seen.
      case MeshKind::Racer:
      case MeshKind::Trolley:
      case MeshKind::Rider:
      case MeshKind::NitroJet:
      case MeshKind::None:
        break;
    }
  });
}

void SceneDrawer::DrawUi(Engine& engine, Renderer2D& ui, const Font& font, glm::ivec2 viewport,
                         glm::ivec2 units) {
  uiList_.Clear();
  uiDrawer_.Collect(engine, uiList_);
  ui.Begin(viewport, units);
  uiList_.Submit(ui, font);
  ui.End();
}

}  // namespace sr
