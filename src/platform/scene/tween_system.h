#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/object.h"

namespace sr {

class Entity;

// Identifies a tween; completion callbacks are attached through it.
class TweenSystem;
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(TweenSystem* system, uint32_t index, uint32_t generation)
      : system_(system), index_(index), generation_(generation) {}
  // Called once when the tween reaches its target (not when it is killed).
  TweenHandle& OnComplete(std::function<void()> callback);
  void Kill();
  bool IsActive() const;

 private:
  TweenSystem* system_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// Moves a value from what it is at creation to a target over a duration with ease-out quadratic.
// Advanced once per frame after Update; a tween whose target is destroyed is dropped silently.
class TweenSystem {
 public:
  TweenHandle MoveX(Entity& target, float x, float duration);
  TweenHandle Move(Entity& target, const glm::vec3& position, float duration);
  TweenHandle Rotate(Entity& target, const glm::quat& rotation, float duration);
  // A number that `owner` holds (a panel's anchored position, say); dropped when the owner is destroyed.
  TweenHandle Number(Object& owner, float& value, float to, float duration);

  void Advance(double now);
  // Stops and discards every tween; no completion runs.
  void KillAll();
  size_t ActiveCount() const;
  void SetClock(double now) { now_ = now; }

  static float Ease(float t) { return t * (2.0f - t); }  // ease-out quadratic

 private:
  friend class TweenHandle;
  enum class Kind { WorldX, WorldPosition, WorldRotation, Number };
  struct Tween {
    Kind kind = Kind::WorldX;
    Ref<Entity> entity;
    Ref<Object> owner;  // of the number
    float* number = nullptr;
    glm::vec3 fromV{0.0f}, toV{0.0f};
    glm::quat fromQ{1, 0, 0, 0}, toQ{1, 0, 0, 0};
    double start = 0;
    float duration = 0;
    std::function<void()> onComplete;
    uint32_t generation = 1;
    bool live = false;
  };
  TweenHandle Add(Tween tween);
  void Apply(Tween& t, float eased);
  void Retire(uint32_t index);

  std::vector<Tween> tweens_;
  std::vector<uint32_t> free_;
  double now_ = 0;
};

}  // namespace sr
