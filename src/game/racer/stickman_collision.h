#pragma once
#include "platform/scene/component.h"

class StickmanEvents;
class EnemyAnimationEvents;

// Turns a racer's contacts into racer events: tagged trigger volumes, and on a rival the player's rams.
class StickmanCollision : public sr::Component {
 public:
  void Awake() override { CacheComponents(); }
  void OnTriggerEnter(sr::Collider& other) override;
  void OnTriggerExit(sr::Collider& other) override;
  void OnCollisionEnter(const sr::Collision& collision) override;

 private:
  void CacheComponents();
  sr::Ref<StickmanEvents> stickmanEvents;
  sr::Ref<EnemyAnimationEvents> enemyAnimationEvents;  // rivals only
};
