#pragma once
#include <vector>

#include "game/racer/stickman_events.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

// Points and cheers for what the player does in a race, through the hub's own signals (the score and the
// encouragement text): a rival knocked down (more for each further one in a streak, with "Good", "Perfect",
// "Insane"), a nitro taken, a booster ridden. A wall burst earns nothing: it costs the trolley nearly all
// its speed, and points for it would reward the mistake. It sits on the player's trolley, whose trigger
// contacts tell it what was touched. Only the race counts: nothing before the start or after the result.
class RaceRewards : public sr::Component {
 public:
  static constexpr int kKnockDownPoints = 100;
  static constexpr int kStreakBonusPoints = 50;  // per knock-down already in the streak
  static constexpr int kNitroPoints = 30;
  static constexpr int kBoosterPoints = 20;
  // A knock-down within this long of the one before carries the streak on.
  static constexpr double kStreakSeconds = 4.0;

  void Start() override;
  void OnTriggerEnter(sr::Collider& other) override;

  static void Reflect(sr::TypeBuilder<RaceRewards>& b);

 private:
  void KnockDown(StickmanEvents& rival);
  static bool RaceIsOn();
  static void Reward(int points);

  std::vector<sr::Ref<StickmanEvents>> knockedDown_;  // a rival counts once however often it is hit
  int streak_ = 0;
  double lastKnockDownTime_ = -1e9;
};
