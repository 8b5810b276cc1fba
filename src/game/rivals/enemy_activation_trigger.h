#pragma once
#include "game/racer/stickman_events.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

// A zone in the level that starts its rival when the player drives in, once the rival has armed it.
class EnemyActivationTrigger : public sr::Component {
 public:
  void OnEnable() override;
  void OnTriggerEnter(sr::Collider& other) override;

  static void Reflect(sr::TypeBuilder<EnemyActivationTrigger>& b);

 private:
  void Activate() { isActive = true; }
  sr::Ref<StickmanEvents> stickmanEvents;
  bool isActive = false;
};
