#pragma once
#include <algorithm>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace sr {

class Component;
class Scene;
class Engine;

// A scene object: name, tag, active flag, a place in the hierarchy, a transform and owned components.
// The world is left-handed like most game engines: +x right, +y up, +z forward.
class Entity final : public Object {
 public:
  Entity(Engine& engine, std::string name);
  ~Entity() override;

  Engine& GetEngine() const { return engine_; }
  Scene* GetScene() const { return scene_; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }

  // Active flags: own flag, and own flag plus every parent's.
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // Hierarchy.
  Entity* Parent() const { return parent_; }
  const std::vector<Entity*>& Children() const { return children_; }
  // Re-parents; with worldPositionStays the world placement is kept (the default, as detaching needs).
  void SetParent(Entity* parent, bool worldPositionStays = true);
  Entity* Root();
  // A descendant by a path of names ("Trolley/Wheel"); empty path = this.
  Entity* FindChild(const std::string& path);
  std::string Path() const;
  bool IsDescendantOf(const Entity* other) const;

  // Transform.
  const glm::vec3& LocalPosition() const { return localPosition_; }
  const glm::quat& LocalRotation() const { return localRotation_; }
  const glm::vec3& LocalScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    TransformChanged();
  }
  void SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    TransformChanged();
  }
  void SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    TransformChanged();
  }
  // Grows whenever the world placement of this entity may have changed (its own transform, an
  // ancestor's, or its parent): systems that mirror placements skip the entities that kept theirs.
  std::uint64_t WorldTransformStamp() const {
    std::uint64_t stamp = transformStamp_;
    for (const Entity* e = parent_; e; e = e->parent_) stamp = std::max(stamp, e->transformStamp_);
    return stamp;
  }
  glm::vec3 Position() const;
  glm::quat Rotation() const;
  glm::vec3 LossyScale() const;
  void SetPosition(const glm::vec3& world);
  void SetRotation(const glm::quat& world);
  glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
  glm::mat4 LocalToWorld() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

  // Components.
  template <class T, class... A>
  T* AddComponent(A&&... args);
  Component* AddComponent(std::unique_ptr<Component> component);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Own entity first, then the nearest parent that has one.
  template <class T>
  T* GetComponentInParent() const;
  // Own entity first, then descendants depth-first; active entities only unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  bool IsDestroyRequested() const { return destroyRequested_; }

 private:
  friend class Engine;
  friend class Scene;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;
  template <class T>
  T* FirstInChildren(bool includeInactive) const;

  Engine& engine_;
  Scene* scene_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool destroyRequested_ = false;
  Entity* parent_ = nullptr;
  std::vector<Entity*> children_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1.0f};
  std::uint64_t transformStamp_ = 0;
  void TransformChanged() { transformStamp_ = ++TransformClock(); }
  static std::uint64_t& TransformClock() {
    static thread_local std::uint64_t clock = 0;
    return clock;
  }
  std::vector<std::unique_ptr<Component>> components_;
};

// Euler angles in degrees, applied as roll (z), then pitch (x), then yaw (y).
glm::quat EulerDegrees(const glm::vec3& degrees);
glm::vec3 ToEulerDegrees(const glm::quat& q);
// The rotation whose forward is `forward` and whose up is as close to `up` as possible.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

}  // namespace sr

#include "platform/scene/component.h"

namespace sr {

template <class T, class... A>
T* Entity::AddComponent(A&&... args) {
  auto component = std::make_unique<T>(std::forward<A>(args)...);
  T* raw = component.get();
  AddComponent(std::unique_ptr<Component>(std::move(component)));
  return raw;
}

template <class T>
T* Entity::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Entity::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* Entity::GetComponentInParent() const {
  for (const Entity* e = this; e; e = e->parent_)
    if (T* t = e->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
void Entity::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeSelf_) return;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (const Entity* child : children_) child->CollectInChildren(out, includeInactive);
}

// Depth first, own components first; no list, as per-frame lookups use it.
template <class T>
T* Entity::FirstInChildren(bool includeInactive) const {
  if (!includeInactive && !activeSelf_) return nullptr;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  for (const Entity* child : children_)
    if (T* t = child->FirstInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
T* Entity::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !ActiveInHierarchy()) return nullptr;
  return FirstInChildren<T>(includeInactive);
}

template <class T>
std::vector<T*> Entity::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !ActiveInHierarchy()) return out;
  CollectInChildren(out, includeInactive);
  return out;
}

}  // namespace sr
