#pragma once
#include "game/racer/i_modificator.h"
#include "platform/routines/routine.h"
#include "platform/scene/component.h"

namespace sr {
class Animator;
}

// A nitro pickup: every racer that drives through gets the nitro multiplier for the nitro's time.
class Nitro : public sr::Component, public IModificator {
 public:
  void Awake() override;
  void Trigger(StickmanEvents& stickmanEvents) override;
  // Whether a racer has taken it: the can has vanished from sight, though it still gives every racer that
  // drives through it the full effect.
  bool Taken() const { return taken_; }

 private:
  sr::Routine Effect(sr::Ref<StickmanEvents> stickmanEvents);
  void DestroyAnimation();
  sr::Animator* animator = nullptr;
  bool taken_ = false;
};
