/*
 * Keeps a tree of entities whose active state and world placement are worked out by walking the
 * parents, with nothing cached. World reads start from local values and climb to the root; world
 * writes convert back through the parent. Changes of activity, parent or scene go through the
 * engine as well, which runs the lifecycle for the subtree. The free functions at the end convert
 * between quaternions, Euler angles and directions.
 */
#include "platform/scene/entity.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/scene/engine.h"
#include "platform/scene/scene.h"

namespace sr {

Entity::Entity(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Entity::~Entity() { components_.clear(); }

bool Entity::ActiveInHierarchy() const {
  for (const Entity* e = this; e; e = e->parent_)
    if (!e->activeSelf_) return false;
  return true;
}

void Entity::SetActive(bool active) {
  if (activeSelf_ == active) return;
  if (engine_.IsConstructing()) {  // the lifecycle runs once the whole batch exists
    activeSelf_ = active;
    return;
  }
  // Under an inactive parent only the flag changes, as the subtree's effective state stays off.
  bool parentActive = !parent_ || parent_->ActiveInHierarchy();
  if (!active) {
    // Called before the flag drops, so the engine still sees the subtree as active; activation
    // below sets the flag first for the same reason.
    if (parentActive) engine_.DeactivateSubtree(*this);
    activeSelf_ = false;
  } else {
    activeSelf_ = true;
    if (parentActive) engine_.ActivateSubtree(*this);
  }
}

void Entity::SetParent(Entity* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this || (parent && parent->IsDescendantOf(this))) return;
  // Read under the old parent, since these walk parent_, which changes below.
  glm::vec3 worldPos = Position();
  glm::quat worldRot = Rotation();
  glm::vec3 worldScale = LossyScale();
  bool wasActive = ActiveInHierarchy();

  if (parent_)
    std::erase(parent_->children_, this);
  else if (scene_)
    scene_->RemoveRoot(this);
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    if (parent_->scene_ != scene_) engine_.MoveSubtreeToScene(*this, *parent_->scene_);
  } else if (scene_) {
    scene_->AddRoot(this);
  }

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    glm::vec3 parentScale = parent_ ? parent_->LossyScale() : glm::vec3(1.0f);
    // Per axis: world scale 2 under a parent of scale 4 becomes local 0.5.
    localScale_ = worldScale / glm::max(parentScale, glm::vec3(1e-6f));
  }
  // Needed even if the local values stayed. With own stamp 3 and old parent's 9, detaching would
  // otherwise drop the world stamp from 9 to 3; the shared clock gives a higher one.
  TransformChanged();
  bool nowActive = ActiveInHierarchy();
  if (wasActive && !nowActive) {
    // Run the lifecycle as if the subtree had been switched off under its old parent.
    engine_.DeactivateSubtree(*this);
  } else if (!wasActive && nowActive) {
    engine_.ActivateSubtree(*this);
  }
}

Entity* Entity::Root() {
  Entity* e = this;
  while (e->parent_) e = e->parent_;
  return e;
}

// Takes the first child with a matching name and never backtracks: with two children "A", "A/B"
// fails if just the second holds a "B".
Entity* Entity::FindChild(const std::string& path) {
  if (path.empty() || path == ".") return this;
  std::string head = path, rest;
  if (auto slash = path.find('/'); slash != std::string::npos) {
    head = path.substr(0, slash);
    rest = path.substr(slash + 1);
  }
  for (Entity* child : children_)
    if (child->name_ == head) return rest.empty() ? child : child->FindChild(rest);
  return nullptr;
}

std::string Entity::Path() const { return parent_ ? parent_->Path() + "/" + name_ : name_; }

bool Entity::IsDescendantOf(const Entity* other) const {
  for (const Entity* e = parent_; e; e = e->parent_)
    if (e == other) return true;
  return false;
}

glm::vec3 Entity::Position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

glm::quat Entity::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

// Multiplies per axis and ignores rotation, so it is approximate under a rotated, unevenly scaled
// hierarchy.
glm::vec3 Entity::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

void Entity::SetPosition(const glm::vec3& world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  TransformChanged();
}

void Entity::SetRotation(const glm::quat& world) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * world : world);
  TransformChanged();
}

glm::mat4 Entity::LocalToWorld() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::toMat4(localRotation_) *
                    glm::scale(glm::mat4(1.0f), localScale_);
  return parent_ ? parent_->LocalToWorld() * local : local;
}

glm::vec3 Entity::TransformPoint(const glm::vec3& local) const {
  glm::vec3 p = localRotation_ * (localScale_ * local) + localPosition_;
  return parent_ ? parent_->TransformPoint(p) : p;
}

glm::vec3 Entity::InverseTransformPoint(const glm::vec3& world) const {
  glm::vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  // A flattened axis divides by 1e-9 instead of zero, which keeps the result finite.
  glm::vec3 scale = localScale_;
  for (int i = 0; i < 3; ++i)
    if (std::abs(scale[i]) < 1e-9f) scale[i] = 1e-9f;
  return (glm::inverse(localRotation_) * (p - localPosition_)) / scale;
}

Component* Entity::AddComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // Owner and list are set before the engine hears of the component, so code it runs can already
  // reach both.
  raw->entity_ = this;
  components_.push_back(std::move(component));
  engine_.OnComponentAdded(*raw);
  return raw;
}

glm::quat EulerDegrees(const glm::vec3& d) {
  glm::vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 ToEulerDegrees(const glm::quat& q) {
  // Inverse of EulerDegrees (yaw * pitch * roll).
  glm::mat3 m = glm::toMat3(q);
  // m[2] is the rotated forward axis, whose y is -sin(pitch). The clamp stops rounding past 1 from
  // giving NaN.
  float pitch = std::asin(std::clamp(-m[2][1], -1.0f, 1.0f));
  float yaw, roll;
  if (std::abs(m[2][1]) < 0.9999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near straight up or down, yaw and roll turn about the same axis, so yaw takes both: pitch
    // 90, yaw 30, roll 10 comes back as 90, 20, 0.
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0;
  }
  return glm::degrees(glm::vec3(pitch, yaw, roll));
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  if (glm::length(forward) < 1e-9f) return glm::quat(1, 0, 0, 0);
  glm::vec3 f = glm::normalize(forward);
  glm::vec3 r = glm::cross(up, f);
  // With up parallel to forward the cross product vanishes, so another axis stands in: forward
  // (0,1,0) uses +x and gets right (0,0,1), up (1,0,0).
  if (glm::length(r) < 1e-6f)
    r = glm::cross(glm::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
  r = glm::normalize(r);
  glm::vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace sr
