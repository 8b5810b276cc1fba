/*
 * Reacts to a rival's events: an obstacle may lead to a rail change, subject to chance and a
 * cooldown, and hits are turned into speed changes. Update runs the cooldown clock that
 * SwitchSpline tests and resets.
 */
#include "game/rivals/enemy_ai.h"

#include "game/core/game_constants.h"
#include "game/racer/stickman_events.h"
#include "game/rivals/enemy_railway_switcher.h"
#include "platform/scene/engine.h"

void EnemyAI::CacheComponents() {
  stickmanEvents = GetEntity().GetComponent<StickmanEvents>();
  enemyRailwaySwitcher = GetEntity().GetComponent<EnemyRailwaySwitcher>();
}

void EnemyAI::OnEnable() {
  // The hit handlers use stickmanEvents without a check, which holds because they are subscribed
  // only when it exists.
  if (!stickmanEvents) return;
  stickmanEvents->OnObstacleDetected.Subscribe(this, &EnemyAI::SwitchSpline);
  stickmanEvents->OnHitFromBehind.Subscribe(this, &EnemyAI::GetHitFromBehind);
  stickmanEvents->OnHitFromSide.Subscribe(this, &EnemyAI::GetHitFromSide);
}

void EnemyAI::Update() { dodgeTimer += GetEngine().Time().deltaTime; }

bool EnemyAI::CanDodge() const { return dodgeTimer >= GameConstants::DodgeCooldown; }

void EnemyAI::SwitchSpline() {
  sr::Log::Info("Roll dodge!");
  // Drawn on every roll, before the cooldown is looked at.
  const int roll = GetEngine().Rng().Range(0, 100);
  // A failed roll leaves the timer running, while a success resets it even if the switcher finds
  // no rail to turn to.
  if (roll < GameConstants::ChanceToDodge && CanDodge()) {
    sr::Log::Info("Success dodge!");
    if (enemyRailwaySwitcher) enemyRailwaySwitcher->SwitchRailway();
    ResetTimer();
  }
}

void EnemyAI::GetHitFromBehind() { stickmanEvents->OnChangeSpeed.Raise(2.0f); }

void EnemyAI::GetHitFromSide() { stickmanEvents->OnChangeSpeed.Raise(0.0f); }
