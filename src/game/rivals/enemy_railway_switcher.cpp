/*
 * Moves a rival between neighbouring rails in two stages: a tween slides the entity sideways while
 * the follower keeps its old rail, and the follower is handed the new rail when the tween
 * completes. Init finds the starting rail when the race starts; before that the index is -1 and no
 * turn is made. SwitchRailway and TurnTowards both end in Turn, which tests the target rail and
 * claims it at once, so the active index runs ahead of the follower's spline during a slide.
 */
#include "game/rivals/enemy_railway_switcher.h"

#include <string>

#include "game/core/game_constants.h"
#include "game/core/observer.h"
#include "game/racer/stickman_events.h"
#include "game/rails/railways_manager.h"
#include "game/rivals/enemy_animation_events.h"
#include "game/rivals/rail_lookout.h"
#include "platform/scene/engine.h"

namespace {
constexpr float kRailGap = 4.0f;  // world x between neighbouring rails
}

void EnemyRailwaySwitcher::CacheComponents() {
  sr::Entity& e = GetEntity();
  stickmanEvents = e.GetComponent<StickmanEvents>();
  enemyAnimationEvents = e.GetComponent<EnemyAnimationEvents>();
  splineFollower = e.GetComponent<sr::SplineFollower>();
  splineProjector = e.GetComponent<sr::SplineProjector>();
  lookout = e.GetComponent<RailLookout>();
}

void EnemyRailwaySwitcher::OnEnable() {
  if (Observer* hub = Observer::Instance()) hub->OnStartGame.Subscribe(this, &EnemyRailwaySwitcher::Init);
}

void EnemyRailwaySwitcher::Init() {
  RailwaysManager* rails = RailwaysManager::Instance();
  if (!rails || !splineFollower) return;
  allRailways = rails->AllRailways();
  // Stays -1 when the follower's spline is not in the set, which keeps the rival from switching at
  // all.
  int index = -1;
  for (size_t i = 0; i < allRailways.size(); ++i)
    if (allRailways[i].Get() && allRailways[i].Get() == splineFollower->Spline()) index = static_cast<int>(i);
  sr::Log::Info(std::to_string(index));
  activeRailwayIndex = newRailwayIndex = index;
  if (index >= 0 && splineProjector)
    splineProjector->SetSpline(allRailways[static_cast<size_t>(index)].Get());
}

void EnemyRailwaySwitcher::CheckAvailableRailways() {
  // Written for a set of three rails: the outer ones, 0 and 2, have one neighbour each, the middle
  // one has two.
  switch (activeRailwayIndex) {
    case 0:
      canTurnLeft = false;
      canTurnRight = true;
      break;
    case 1:
      canTurnLeft = true;
      canTurnRight = true;
      break;
    case 2:
      canTurnLeft = true;
      canTurnRight = false;
      break;
    default:
      // The flags keep their values, both false until the rival has first been on a known rail.
      break;  // not on a rail of the set yet
  }
}

void EnemyRailwaySwitcher::SwitchRailway() {
  CheckAvailableRailways();
  if (canTurnLeft && canTurnRight) {
    const bool left = GetEngine().Rng().Range(0, 2) == 0;
    const bool turned = left ? TurnLeft() : TurnRight();
    // A rival that looks where it goes takes the other side when the first is no way out.
    if (!turned && lookout) left ? TurnRight() : TurnLeft();
  } else if (canTurnLeft) {
    TurnLeft();
  } else if (canTurnRight) {
    TurnRight();
  }
}

bool EnemyRailwaySwitcher::TurnTowards(int rail) {
  // Moves one rail per call, however far the wanted one is: from rail 0, asking for rail 2 tries
  // rail 1.
  if (activeRailwayIndex < 0 || rail == activeRailwayIndex) return false;
  return rail < activeRailwayIndex ? TurnLeft() : TurnRight();
}

bool EnemyRailwaySwitcher::IsSettled() const {
  if (activeRailwayIndex < 0 || activeRailwayIndex >= static_cast<int>(allRailways.size()) || !splineFollower)
    return false;
  // The active index changes when a turn is accepted, the follower's spline only at the handover,
  // so the two differ during the slide.
  return splineFollower->Spline() == allRailways[static_cast<size_t>(activeRailwayIndex)].Get();
}

bool EnemyRailwaySwitcher::TurnLeft() { return Turn(-1, "TurnLeft"); }
bool EnemyRailwaySwitcher::TurnRight() { return Turn(+1, "TurnRight"); }

bool EnemyRailwaySwitcher::Turn(int step, const char* line) {
  sr::Log::Info(line);
  // Moved first so that the tests below see the target, and put back if they refuse it. Stepping
  // off either end of the set leaves the target null, which is refused too.
  newRailwayIndex += step;
  RailwaysManager* rails = RailwaysManager::Instance();
  sr::RailSpline* target = newRailwayIndex >= 0 && newRailwayIndex < static_cast<int>(allRailways.size())
                               ? allRailways[static_cast<size_t>(newRailwayIndex)].Get()
                               : nullptr;
  bool valid = false;
  if (target && rails && splineProjector) {
    // The projector has to be on the target rail first, since the percent tested is the rival's
    // place along that rail. The lookout is asked only once that test has passed.
    splineProjector->SetSpline(target);
    valid = rails->IsSwitchValid(splineProjector->GetPercent()) &&
            (!lookout || lookout->RunsClear(newRailwayIndex));
  }
  if (!valid) {
    sr::Log::Info("Can't turn");
    newRailwayIndex = activeRailwayIndex;
    return false;
  }
  activeRailwayIndex = newRailwayIndex;
  sr::Entity& e = GetEntity();
  // The tween may finish after this component is gone, so the callback holds a Ref and looks it up
  // again instead of using a raw pointer.
  sr::Ref<EnemyRailwaySwitcher> self(this);
  // A turn right from x = 0 slides to x = 4, a turn left to x = -4.
  GetEngine()
      .Tweens()
      .MoveX(e, e.Position().x + static_cast<float>(step) * kRailGap, GameConstants::SwitchRailwayTime)
      .OnComplete([self] {
        if (EnemyRailwaySwitcher* switcher = self.Get()) switcher->ChangeRailway();
      });
  return true;
}

void EnemyRailwaySwitcher::ChangeRailway() {
  if (newRailwayIndex < 0 || newRailwayIndex >= static_cast<int>(allRailways.size())) return;
  sr::RailSpline* rail = allRailways[static_cast<size_t>(newRailwayIndex)].Get();
  if (!rail || !splineProjector || !splineFollower) return;
  splineProjector->SetSpline(rail);
  // Projected anew, because the percent found in Turn dates from before the slide.
  const double percent = splineProjector->GetPercent();
  // Hand over without the follower moving the rival while its rail and percent change.
  splineFollower->SetApplyPosition(false);
  splineFollower->SetSpline(rail);
  splineFollower->SetPercent(percent);
  splineFollower->SetApplyPosition(true);
  // Raised after the handover, so that listeners find the follower already on the new rail.
  if (stickmanEvents) stickmanEvents->OnSwitchRailway.Raise(newRailwayIndex);
}
