/*
 * Keeps a scene's entities in two lists. owned_ decides how long an entity lives, while roots_
 * only points at the top ones in order. Adopt and Release touch the first, AddRoot and RemoveRoot
 * the second, so a caller moving an entity has to update both.
 */
#include "platform/scene/scene.h"

#include <algorithm>
#include <sstream>

namespace sr {

Scene::~Scene() {
  // Components first, while every entity still exists, then the entities.
  for (auto& e : owned_) e->components_.clear();
  owned_.clear();
}

Entity* Scene::Find(const std::string& path) const {
  std::string head = path, rest;
  if (auto slash = path.find('/'); slash != std::string::npos) {
    head = path.substr(0, slash);
    rest = path.substr(slash + 1);
  }
  // "Canvas/MainMenu" splits into head "Canvas" and rest "MainMenu". The first root of that name
  // settles the answer, even when it lacks the child.
  for (Entity* root : roots_)
    if (root->Name() == head) return rest.empty() ? root : root->FindChild(rest);
  return nullptr;
}

void Scene::Adopt(std::unique_ptr<Entity> entity) {
  entity->scene_ = this;
  owned_.push_back(std::move(entity));
}

std::unique_ptr<Entity> Scene::Release(Entity* entity) {
  auto it = std::find_if(owned_.begin(), owned_.end(), [&](const auto& p) { return p.get() == entity; });
  if (it == owned_.end()) return nullptr;
  std::unique_ptr<Entity> out = std::move(*it);
  owned_.erase(it);
  return out;
}

void Scene::AddRoot(Entity* entity, size_t index) {
  if (index >= roots_.size())
    roots_.push_back(entity);
  else
    roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(index), entity);
}

void Scene::RemoveRoot(Entity* entity) { std::erase(roots_, entity); }

}  // namespace sr
