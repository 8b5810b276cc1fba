/*
 * Gives each signal a handler at construction, either one that logs a fixed text or one that does
 * nothing, and ties the racer to the game's start. Once the level manager has loaded, the
 * subscribers of OnMove are handed to the hub's start signal, so components must subscribe to
 * OnMove before then.
 */
#include "game/racer/stickman_events.h"

#include <map>

#include "game/core/observer.h"
#include "game/core/player_manager.h"
#include "platform/scene/entity.h"

namespace {
template <class... A>
const std::function<void(A...)>& Line(const char* text) {
  // One stateless handler per text, shared by every channel.
  static std::map<const char*, std::function<void(A...)>> handlers;
  // Looks up by the literal's address, not its characters. Map entries do not move when others are
  // added, so the returned reference stays valid.
  auto it = handlers.find(text);
  if (it == handlers.end()) it = handlers.emplace(text, [text](A...) { sr::Log::Info(text); }).first;
  return it->second;
}
// For signals that would flood the log: the speed pair is raised every frame.
template <class... A>
const std::function<void(A...)>& Silent() {
  static const std::function<void(A...)> handler = [](A...) {};
  return handler;
}
}  // namespace

StickmanEvents::StickmanEvents()
    : OnMove(Line<>("OnMove Triggered!")),
      OnChangeSpeed(Line<float>("OnChangeSpeed Triggered!")),
      OnMultiplySpeed(Line<float>("OnMultiplySpeed Triggered!")),
      OnSetInitialSpeed(Line<>("OnSetInitialSpeed Triggered!")),
      OnNitroAnimation(Line<>("OnRocketAnimation Triggered!")),
      OnFinish(Line<>("OnFinish Triggered!")),
      OnRailwayEnd(Line<>("<color=red>OnRailwayEnd Triggered!</color>")),
      OnTeeterSwitch(Silent<>()),
      OnHighSpeedReached(Silent<>()),
      OnSlowSpeed(Silent<>()),
      OnActivate(Line<>("OnActivate!")),
      OnActivateTrigger(Line<>("OnActivateTrigger!")),
      OnObstacleDetected(Line<>("OnObstacleDetected Triggered!")),
      OnSwitchRailway(Line<int>("OnSwitchRailway triggered with index")),
      OnHitFromBehind(Line<>("OnHitFromBehind Triggered!")),
      OnHitFromSide(Line<>("OnHitFromSide Triggered!")) {}

// The player is recognised by its PlayerManager on the same entity; others count as rivals.
void StickmanEvents::Awake() { isPlayer = GetEntity().GetComponent<PlayerManager>() != nullptr; }

void StickmanEvents::OnEnable() {
  if (Observer* hub = Observer::Instance())
    hub->OnLevelManagerLoaded.Subscribe(this, &StickmanEvents::SubscribeEvents);
}

void StickmanEvents::SubscribeEvents(int) {
  // A copy of the move subscribers as they are now: later ones do not join the start.
  if (Observer* hub = Observer::Instance()) hub->OnStartGame.Subscribe(OnMove);
}
