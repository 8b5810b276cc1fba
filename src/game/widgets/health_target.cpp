/*
 * Holds the health and feeds it to a bar, whose finish signal decides when the target is down.
 */
#include "game/widgets/health_target.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/scene/field_codecs.h"

void HealthTarget::Start() {
  // Subscribed once here; Heal only starts the same bar afresh.
  if (GOLineProgressBar* bar = healthBar.Get())
    bar->OnProgressFinished().Subscribe(this, &HealthTarget::OnEmpty);
  Heal();
}

void HealthTarget::Heal() {
  health_ = maxHealth;
  down_ = false;
  // Starting full makes it a falling bar: it finishes when it empties.
  if (GOLineProgressBar* bar = healthBar.Get()) bar->Initialize(0.0f, maxHealth, health_);
}

void HealthTarget::Damage(float amount) {
  if (down_) return;
  // Reaching 0 does not set down_ here; OnEmpty does that when the bar reports its end.
  health_ = std::max(0.0f, health_ - amount);
  if (GOLineProgressBar* bar = healthBar.Get()) bar->UpdateCurrentProgress(health_);
}

void HealthTarget::OnEmpty() {
  down_ = true;
  sr::Log::Info(GetEntity().Name() + " is down");
}

void HealthTarget::Reflect(sr::TypeBuilder<HealthTarget>& b) {
  b.Field("maxHealth", &HealthTarget::maxHealth).Field("healthBar", &HealthTarget::healthBar);
}
