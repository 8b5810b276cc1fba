#pragma once
#include "platform/scene/component.h"

class StickmanEvents;
class EnemyRailwaySwitcher;

// A rival's mind: dodges the walls it sees, slows down when rammed.
class EnemyAI : public sr::Component {
 public:
  void Awake() override { CacheComponents(); }
  void OnEnable() override;
  void Update() override;

 private:
  void CacheComponents();
  void SwitchSpline();
  bool CanDodge() const;
  void ResetTimer() { dodgeTimer = 0.0f; }
  void GetHitFromBehind();
  void GetHitFromSide();

  StickmanEvents* stickmanEvents = nullptr;
  EnemyRailwaySwitcher* enemyRailwaySwitcher = nullptr;
  float dodgeTimer = 0.1f;
};
