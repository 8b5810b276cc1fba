#pragma once
#include "platform/scene/component.h"

class StickmanEvents;
class EnemyAnimationEvents;

// A rival's look-ahead volume: walls make it dodge, a rail end throws it off.
class ObstacleChecker : public sr::Component {
 public:
  void Awake() override;
  void OnTriggerEnter(sr::Collider& other) override;

 private:
  sr::Ref<StickmanEvents> stickmanEvents;
  sr::Ref<EnemyAnimationEvents> enemyAnimationEvents;
};
