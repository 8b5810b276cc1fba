/*
 * Polls two keys to heal all targets or damage a random one that is still up.
 */
#include "game/widgets/health_bars_controller.h"

#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

void HealthBarsController::Update() {
  const auto& input = GetEngine().GetInput();
  if (input.GetKeyDown(sr::Key::R))
    for (auto& ref : targets)
      if (HealthTarget* t = ref.Get()) t->Heal();
  // R is handled before this, so with both keys in one frame the healed targets can be hit too.
  if (!input.GetKeyDown(sr::Key::H)) return;
  std::vector<HealthTarget*> standing;
  for (auto& ref : targets)
    if (HealthTarget* t = ref.Get(); t && !t->IsDown()) standing.push_back(t);
  if (standing.empty()) return;
  auto& rng = GetEngine().Rng();
  // The upper bound is exclusive, hence size() here and the + 1 below, which keeps maxDamage
  // itself reachable.
  HealthTarget* target = standing[static_cast<size_t>(rng.Range(0, static_cast<int>(standing.size())))];
  target->Damage(static_cast<float>(rng.Range(minDamage, maxDamage + 1)));
}

void HealthBarsController::Reflect(sr::TypeBuilder<HealthBarsController>& b) {
  b.Field("targets", &HealthBarsController::targets)
      .Field("minDamage", &HealthBarsController::minDamage)
      .Field("maxDamage", &HealthBarsController::maxDamage);
}
