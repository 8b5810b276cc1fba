#pragma once
#include "game/racer/delay_activation_type.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

// A rival's start rule: at once, after a delay, or when the player reaches its activation trigger.
class EnemyActivation : public sr::Component {
 public:
  DelayActivationType delayType = DelayActivationType::NoDelay;
  float delayTime = 0.0f;

  static void Reflect(sr::TypeBuilder<EnemyActivation>& b);
};
