/*
 * Pays points for rivals knocked down and pick-ups touched, through the hub's score signal. Start
 * hooks both hit signals of the rivals, while pick-ups arrive as trigger contacts; either way pays
 * only while the race is on. Nothing here empties knockedDown_, so a rival pays once however often
 * it is hit.
 */
#include "game/hud/race_rewards.h"

#include <algorithm>
#include <vector>

#include "game/core/game_starter.h"
#include "game/core/observer.h"
#include "game/racer/nitro.h"
#include "game/racer/speed_booster.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"

void RaceRewards::Start() {
  // Here and not in OnEnable: a racer's channel knows whether it is the player only after its own Awake.
  const std::vector<StickmanEvents*> racers = GetEngine().FindAll<StickmanEvents>();
  for (StickmanEvents* racer : racers) {
    if (racer->IsPlayer()) continue;
    // The handler holds a Ref and resolves it at the hit, so a rival destroyed by then is skipped.
    const sr::Ref<StickmanEvents> rival(racer);
    auto hit = [this, rival] {
      if (StickmanEvents* events = rival.Get()) KnockDown(*events);
    };
    racer->OnHitFromBehind.Subscribe(hit, this, this);
    racer->OnHitFromSide.Subscribe(hit, this, this);
  }
  // Filled during the race, which must not allocate.
  knockedDown_.reserve(racers.size());
}

bool RaceRewards::RaceIsOn() {
  // Off from the win or the loss on, the developer keys' ones included.
  return GameStarter::IsGameStarted();
}

void RaceRewards::Reward(int points) {
  if (Observer* hub = Observer::Instance()) hub->OnAddingScore.Raise(points);
}

void RaceRewards::KnockDown(StickmanEvents& rival) {
  if (!RaceIsOn()) return;
  const sr::Ref<StickmanEvents> ref(&rival);
  if (std::find(knockedDown_.begin(), knockedDown_.end(), ref) != knockedDown_.end()) return;
  knockedDown_.push_back(ref);
  const double now = GetEngine().Time().time;
  // The window runs from the previous knock-down, not from the streak's first, so a streak may
  // outlast kStreakSeconds. The third in a row pays kKnockDownPoints plus twice
  // kStreakBonusPoints.
  streak_ = now - lastKnockDownTime_ <= kStreakSeconds ? streak_ + 1 : 1;
  lastKnockDownTime_ = now;
  Reward(kKnockDownPoints + kStreakBonusPoints * (streak_ - 1));
  const StimulType cheer = streak_ >= 3   ? StimulType::Insane
                           : streak_ == 2 ? StimulType::Perfect
                                          : StimulType::Good;
  if (Observer* hub = Observer::Instance()) hub->OnGetStimulationText.Raise(cheer);
}

void RaceRewards::OnTriggerEnter(sr::Collider& other) {
  if (!RaceIsOn()) return;
  const sr::Entity& touched = other.GetEntity();
  if (touched.GetComponent<Nitro>())
    Reward(kNitroPoints);
  else if (touched.GetComponent<SpeedBooster>())
    Reward(kBoosterPoints);
}

void RaceRewards::Reflect(sr::TypeBuilder<RaceRewards>&) {}
