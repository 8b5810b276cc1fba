#pragma once
#include <memory>
#include <string>
#include <vector>

namespace sr {

class Entity;

// A loaded scene: it owns its entities; roots are kept in hierarchy order.
class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  int BuildIndex() const { return buildIndex_; }
  const std::vector<Entity*>& Roots() const { return roots_; }
  size_t EntityCount() const { return owned_.size(); }
  // A root entity, then a descendant, by a path of names ("Canvas/MainMenu").
  Entity* Find(const std::string& path) const;
  // Every entity in hierarchy order (depth-first from each root).
  template <class F>
  void ForEachEntity(F&& visit) const;

 private:
  friend class Engine;
  friend class Entity;
  void Adopt(std::unique_ptr<Entity> entity);
  std::unique_ptr<Entity> Release(Entity* entity);
  void AddRoot(Entity* entity, size_t index = SIZE_MAX);
  void RemoveRoot(Entity* entity);

  std::string name_;
  int buildIndex_;
  std::vector<Entity*> roots_;
  std::vector<std::unique_ptr<Entity>> owned_;
};

}  // namespace sr

#include "platform/scene/entity.h"

namespace sr {

namespace detail {
template <class F>
bool VisitDepthFirst(Entity* e, F&& visit) {
  if constexpr (std::is_same_v<decltype(visit(e)), bool>) {
    if (!visit(e)) return false;
  } else {
    visit(e);
  }
  // Children may change during a visit; walk by index.
  for (size_t i = 0; i < e->Children().size(); ++i)
    if (!VisitDepthFirst(e->Children()[i], visit)) return false;
  return true;
}
}  // namespace detail

// The visitor may return false to stop early.
template <class F>
void Scene::ForEachEntity(F&& visit) const {
  for (size_t i = 0; i < roots_.size(); ++i)
    if (!detail::VisitDepthFirst(roots_[i], visit)) return;
}

}  // namespace sr
