#pragma once
#include <cstdint>
#include <string>

#include "platform/core/object.h"
#include "platform/routines/routine.h"
#include "platform/scene/collision.h"

namespace sr {

class Entity;
class Engine;

// A behaviour attached to an entity, driven by the engine's lifecycle:
// Awake (when created, or at first activation), OnEnable, Start (once, before the first Update),
// FixedUpdate, Update, LateUpdate, OnDisable, OnDestroy, and the physics callbacks. While the engine is
// paused only UpdateWhilePaused runs.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  Entity& GetEntity() const { return *entity_; }
  Entity* EntityPtr() const { return entity_; }
  Engine& GetEngine() const;
  // The registered type name (set by the scene loader and by Entity::AddComponent).
  const std::string& TypeName() const { return typeName_; }
  void SetTypeName(std::string name) { typeName_ = std::move(name); }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an entity active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Timed routines owned by this component; they end when its entity is deactivated or destroyed.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base hooks do nothing; the first call notes that, and the engine stops calling them (a level's
  // many bricks and props would otherwise cost three empty calls each, every frame).
  virtual void FixedUpdate() { noFixedUpdate_ = true; }
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }
  // Instead of Update while the engine is paused: for the menus that must still count and answer keys.
  virtual void UpdateWhilePaused() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}

 private:
  friend class Engine;
  friend class Entity;
  Entity* entity_ = nullptr;
  std::string typeName_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not since
  bool started_ = false;
  bool destroyed_ = false;
  bool noFixedUpdate_ = false;
  bool noUpdate_ = false;
  bool noLateUpdate_ = false;
  int32_t behaviourIndex_ = -1;  // slot in the engine's update list
};

}  // namespace sr
