#pragma once
#include "game/progressbars/go_line_progress_bar.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

// Something with health and an entity bar over it; it goes down when the bar empties.
class HealthTarget : public sr::Component {
 public:
  float maxHealth = 100.0f;
  sr::Ref<GOLineProgressBar> healthBar;

  void Start() override;
  void Damage(float amount);
  void Heal();
  float Health() const { return health_; }
  bool IsDown() const { return down_; }

  static void Reflect(sr::TypeBuilder<HealthTarget>& b);

 private:
  void OnEmpty();
  float health_ = 0.0f;
  bool down_ = false;
};
