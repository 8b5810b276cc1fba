#pragma once
#include "scene/component.h"
#include "scene/type_registry.h"

enum class DelayActivationType : int { NoDelay = 0, DelayByTime = 1, DelayByTrigger = 2 };
SR_ENUM_NAMES(DelayActivationType, "NoDelay", "DelayByTime", "DelayByTrigger")

class EnemyActivation : public sr::Component {
 public:
  DelayActivationType delayType = DelayActivationType::NoDelay;
  float delayTime = 0;

  static void Reflect(sr::TypeBuilder<EnemyActivation>& b) {
    b.Field("delayType", &EnemyActivation::delayType).Field("delayTime", &EnemyActivation::delayTime);
  }
};
