/*
 * Runs tweens kept in a vector of reusable slots. Creating one stores its start values and returns
 * a handle made of slot index and generation; Advance moves each live tween and retires it when it
 * finishes or its target is gone. Retiring raises the slot's generation, so older handles stop
 * matching when the slot is reused. Handles hold a plain pointer to the system, so they must not
 * be used after it is destroyed.
 */
#include "platform/scene/tween_system.h"

#include <algorithm>

#include "platform/core/assert.h"
#include "platform/scene/entity.h"

namespace sr {

// On a finished or killed tween the callback is dropped; a second call replaces the first
// callback.
TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (IsActive()) system_->tweens_[index_].onComplete = std::move(callback);
  return *this;
}

void TweenHandle::Kill() {
  if (IsActive()) system_->Retire(index_);
}

// The slot may be live again for another tween, so the generation has to match as well.
bool TweenHandle::IsActive() const {
  return system_ && index_ < system_->tweens_.size() && system_->tweens_[index_].live &&
         system_->tweens_[index_].generation == generation_;
}

TweenHandle TweenSystem::Add(Tween tween) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
    SR_ASSERT(!tweens_[index].live, "a tween slot on the free list is not in use");
  } else {
    index = static_cast<uint32_t>(tweens_.size());
    tweens_.push_back({});
  }
  // The assignment below overwrites the whole slot, so its generation is carried over into the new
  // tween.
  uint32_t generation = tweens_[index].generation;
  tween.generation = generation;
  tween.live = true;
  // This is the time of the last Advance or SetClock, not the moment of the call.
  tween.start = now_;
  tweens_[index] = std::move(tween);
  return TweenHandle(this, index, generation);
}

TweenHandle TweenSystem::MoveX(Entity& target, float x, float duration) {
  Tween t;
  t.kind = Kind::WorldX;
  t.entity = &target;
  t.fromV = glm::vec3(target.Position().x, 0, 0);
  t.toV = glm::vec3(x, 0, 0);
  t.duration = duration;
  return Add(std::move(t));
}

TweenHandle TweenSystem::Move(Entity& target, const glm::vec3& position, float duration) {
  Tween t;
  t.kind = Kind::WorldPosition;
  t.entity = &target;
  t.fromV = target.Position();
  t.toV = position;
  t.duration = duration;
  return Add(std::move(t));
}

TweenHandle TweenSystem::Rotate(Entity& target, const glm::quat& rotation, float duration) {
  Tween t;
  t.kind = Kind::WorldRotation;
  t.entity = &target;
  t.fromQ = target.Rotation();
  t.toQ = rotation;
  t.duration = duration;
  return Add(std::move(t));
}

// The tween writes through a plain pointer, so `value` must live at least as long as `owner` and
// stay at the same address.
TweenHandle TweenSystem::Number(Object& owner, float& value, float to, float duration) {
  Tween t;
  t.kind = Kind::Number;
  t.owner = &owner;
  t.number = &value;
  t.fromV = glm::vec3(value, 0, 0);
  t.toV = glm::vec3(to, 0, 0);
  t.duration = duration;
  return Add(std::move(t));
}

void TweenSystem::Apply(Tween& t, float e) {
  switch (t.kind) {
    // Reads the position afresh and replaces x alone, so y and z can be changed by others
    // meanwhile.
    case Kind::WorldX: {
      Entity* en = t.entity.Get();
      glm::vec3 p = en->Position();
      p.x = t.fromV.x + (t.toV.x - t.fromV.x) * e;
      en->SetPosition(p);
      break;
    }
    case Kind::WorldPosition:
      t.entity->SetPosition(t.fromV + (t.toV - t.fromV) * e);
      break;
    case Kind::WorldRotation:
      t.entity->SetRotation(glm::slerp(t.fromQ, t.toQ, e));
      break;
    case Kind::Number:
      *t.number = t.fromV.x + (t.toV.x - t.fromV.x) * e;
      break;
  }
}

void TweenSystem::Retire(uint32_t index) {
  SR_ASSERT(index < tweens_.size() && tweens_[index].live, "a tween is retired once");
  Tween& t = tweens_[index];
  t.live = false;
  t.onComplete = nullptr;
  t.entity.Reset();
  t.owner.Reset();
  t.number = nullptr;
  // Skips 0 on wrap-around, the generation of a default handle.
  if (++t.generation == 0) t.generation = 1;
  free_.push_back(index);
}

void TweenSystem::Advance(double now) {
  now_ = now;
  // Tweens created by completion callbacks start with the next advance.
  const size_t count = tweens_.size();
  for (uint32_t i = 0; i < count; ++i) {
    Tween& t = tweens_[i];
    if (!t.live) continue;
    const bool targetAlive = t.kind == Kind::Number ? bool(t.owner) : bool(t.entity);
    if (!targetAlive) {
      Retire(i);
      continue;
    }
    // With start 10, duration 2 and now 11, progress is 0.5 and Ease gives 0.75. A duration of
    // zero or less finishes at the first advance, without dividing.
    float progress = t.duration <= 0 ? 1.0f : static_cast<float>((now - t.start) / t.duration);
    // The tolerance keeps rounding just below 1 from costing another frame; the final step is
    // applied with a full 1.
    bool done = progress >= 1.0f - 1e-5f;
    Apply(t, done ? 1.0f : Ease(std::clamp(progress, 0.0f, 1.0f)));
    if (done) {
      // Taken out first because Retire clears it, and called last because it may add tweens: that
      // can reallocate the vector and leave `t` dangling.
      auto callback = std::move(tweens_[i].onComplete);
      Retire(i);
      if (callback) callback();
    }
  }
}

void TweenSystem::KillAll() {
  // Retire rather than clear so that old handles never match a reused slot.
  for (uint32_t i = 0; i < tweens_.size(); ++i)
    if (tweens_[i].live) Retire(i);
}

size_t TweenSystem::ActiveCount() const {
  return static_cast<size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.live; }));
}

}  // namespace sr
