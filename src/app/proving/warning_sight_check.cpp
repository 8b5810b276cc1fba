#include "app/proving/warning_sight_check.h"

#include <algorithm>
#include <cmath>

#include "app/proving/player_ride.h"
#include "game/core/game_constants.h"
#include "platform/appearance/appearance.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/splines/rail_spline.h"
#include "render/camera.h"
#include "render/scene_meshes.h"
#include "render/scene_probe.h"

namespace sr {

namespace {

constexpr double kRunUpSeconds = 2.0;  // long enough for the camera's damping to settle at speed
constexpr double kTrolleyClearance =
    3.0;  // the trolley's half length and a margin: a run-up starts clear of a trigger

// A screen rectangle in pixels; empty until something is added.
struct ScreenBox {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool empty = true;
  bool behind = false;  // part of it lies behind the camera

  void Add(const glm::mat4& viewProjection, const glm::vec3& world) {
    const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
    if (clip.w <= 1e-4f) {
      behind = true;
      return;
    }
    const float x = (clip.x / clip.w * 0.5f + 0.5f) * WarningSightCheck::kScreenWidth;
    const float y = (clip.y / clip.w * 0.5f + 0.5f) * WarningSightCheck::kScreenHeight;
    minX = empty ? x : std::min(minX, x);
    maxX = empty ? x : std::max(maxX, x);
    minY = empty ? y : std::min(minY, y);
    maxY = empty ? y : std::max(maxY, y);
    empty = false;
  }
  // The eight corners of a box given in an entity's frame.
  void AddBox(const glm::mat4& viewProjection, const Entity& e, const glm::vec3& low, const glm::vec3& high) {
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 local(i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z);
      Add(viewProjection, e.Position() + e.Rotation() * local);
    }
  }
  void ClipToScreen() {
    minX = std::clamp(minX, 0.0f, WarningSightCheck::kScreenWidth);
    maxX = std::clamp(maxX, 0.0f, WarningSightCheck::kScreenWidth);
    minY = std::clamp(minY, 0.0f, WarningSightCheck::kScreenHeight);
    maxY = std::clamp(maxY, 0.0f, WarningSightCheck::kScreenHeight);
  }
  float Width() const { return empty || behind ? 0.0f : maxX - minX; }
};

// What the hazard looks like on screen: every drawn part of it and of its children.
ScreenBox SignBox(const glm::mat4& viewProjection, Entity& hazard) {
  ScreenBox box;
  const auto add = [&](Entity& e, auto& self) -> void {
    if (!e.ActiveInHierarchy()) return;
    if (const Appearance* look = e.GetComponent<Appearance>(); look && look->mesh != MeshKind::None) {
      const MeshBounds bounds = PropMeshBounds(look->mesh);
      const glm::vec3 size = look->DrawnSize();
      // A mesh the bounds do not know is taken as a unit box standing on its origin, at its drawn size.
      const glm::vec3 low = bounds.empty ? glm::vec3(-0.5f, 0.0f, -0.5f) : bounds.min;
      const glm::vec3 high = bounds.empty ? glm::vec3(0.5f, 1.0f, 0.5f) : bounds.max;
      box.AddBox(viewProjection, e, low * size, high * size);
    }
    for (Entity* child : e.Children()) self(*child, self);
  };
  add(hazard, add);
  return box;
}

// Where the player's own trolley and rider are on screen: their colliders, which hug the drawn shapes.
ScreenBox RiderBox(const glm::mat4& viewProjection, Entity& player) {
  ScreenBox box;
  const auto add = [&](Entity& e, auto& self) -> void {
    if (const auto* b = e.GetComponent<BoxCollider>())
      box.AddBox(viewProjection, e, b->center - b->size * 0.5f, b->center + b->size * 0.5f);
    if (const auto* c = e.GetComponent<CapsuleCollider>()) {
      const glm::vec3 half(c->radius, c->height * 0.5f, c->radius);
      box.AddBox(viewProjection, e, c->center - half, c->center + half);
    }
    for (Entity* child : e.Children()) self(*child, self);
  };
  add(player, add);
  return box;
}

// The widest part of the sign's width that the rider does not cover.
float VisibleWidth(const ScreenBox& sign, const ScreenBox& rider) {
  if (sign.Width() <= 0.0f) return 0.0f;
  const bool overlapsInHeight = !rider.empty && rider.minY < sign.maxY && rider.maxY > sign.minY;
  if (!overlapsInHeight || rider.maxX <= sign.minX || rider.minX >= sign.maxX) return sign.Width();
  return std::max(std::max(0.0f, rider.minX - sign.minX), std::max(0.0f, sign.maxX - rider.maxX));
}

}  // namespace

std::vector<WarningSightCheck::Warning> WarningSightCheck::Run(Engine& engine) {
  std::vector<Warning> result;
  PlayerRide ride(engine);
  if (!ride.Found()) return result;

  // A rail end past the finish line is never reached: the race is over before it.
  float finishZ = 1e30f;
  for (Collider* c : engine.FindAll<Collider>())
    if (c->isTrigger && c->GetEntity().CompareTag(GameConstants::TagFinish))
      finishZ = std::min(finishZ, c->GetEntity().Position().z);
  std::vector<Entity*> hazards;
  for (Collider* c : engine.FindAll<Collider>())
    if (c->isTrigger && c->GetEntity().CompareTag(GameConstants::TagEdge) &&
        c->GetEntity().Position().z < finishZ)
      hazards.push_back(&c->GetEntity());

  const float speed = ride.TopSpeed();
  for (Entity* hazard : hazards) {
    Warning warning{hazard->Path()};
    RailSpline* rail = ride.RailUnder(hazard->Position());
    if (rail && rail->Length() > 0 && speed > 0) {
      const double length = rail->Length();
      const double at = rail->Project(hazard->Position());
      const double sight = std::max(0.0, at - speed * kSecondsAhead / length);
      // The run-up starts past any earlier hazard of the same rail, or it would end the ride there.
      double runUp = std::max(0.0, sight - speed * kRunUpSeconds / length);
      for (Entity* other : hazards) {
        if (other == hazard || ride.RailUnder(other->Position()) != rail) continue;
        const double otherAt = rail->Project(other->Position());
        const auto* box = other->GetComponent<BoxCollider>();
        const double beyond =
            otherAt + ((box ? box->center.z + box->size.z * 0.5f : 1.0f) + kTrolleyClearance) / length;
        if (otherAt < at && beyond > runUp) runUp = std::min(beyond, sight);
      }
      ride.Ride(*rail, runUp, sight);
      glm::vec3 position;
      glm::quat rotation;
      float fov = 40.0f;
      if (scene_probe::ActiveCameraPose(engine, position, rotation, fov)) {
        Camera camera;
        camera.position = position;
        camera.rotation = rotation;
        camera.verticalFovDegrees = std::clamp(fov, 5.0f, 150.0f);
        camera.aspect = kScreenWidth / kScreenHeight;
        const glm::mat4 viewProjection = camera.ViewProjection();
        ScreenBox sign = SignBox(viewProjection, *hazard);
        sign.ClipToScreen();
        warning.fullWidth = sign.Width();
        warning.visibleWidth = VisibleWidth(sign, RiderBox(viewProjection, ride.Player()));
      }
    }
    result.push_back(warning);
  }
  return result;
}

}  // namespace sr
