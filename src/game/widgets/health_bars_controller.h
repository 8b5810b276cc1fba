#pragma once
#include <vector>

#include "game/widgets/health_target.h"

// The health bar demo: H hits a random standing target, R heals them all.
class HealthBarsController : public sr::Component {
 public:
  std::vector<sr::Ref<HealthTarget>> targets;
  int minDamage = 10;
  int maxDamage = 35;

  void Update() override;

  static void Reflect(sr::TypeBuilder<HealthBarsController>& b);
};
