/*
 * Awake must find the StickmanEvents before OnEnable subscribes to its finish; the hub's guarded
 * call ignores a finish after the level is decided.
 */
#include "game/core/player_manager.h"

#include "game/core/observer.h"
#include "game/racer/stickman_events.h"
#include "platform/scene/entity.h"

void PlayerManager::Awake() { stickmanEvents = GetEntity().GetComponent<StickmanEvents>(); }

void PlayerManager::OnEnable() {
  if (stickmanEvents) stickmanEvents->OnFinish.Subscribe(this, &PlayerManager::Finish);
}

void PlayerManager::Finish() {
  if (Observer* hub = Observer::Instance()) hub->CallOnWinLevel();
}
