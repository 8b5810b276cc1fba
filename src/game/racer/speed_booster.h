#pragma once
#include "game/racer/i_rail_modificator.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

// A rail booster: the racer's multiplier is the boost while it is inside.
class SpeedBooster : public sr::Component, public IRailModificator {
 public:
  float speedBoost = 1.0f;

  void Play(StickmanEvents& stickmanEvents) override;
  void Stop(StickmanEvents& stickmanEvents) override;

  static void Reflect(sr::TypeBuilder<SpeedBooster>& b);
};
