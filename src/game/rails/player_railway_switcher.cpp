/*
 * Turns swipes into rail changes for the player. A swipe yields a target rail and a percent on it,
 * and if that point is valid, a sideways tween starts and a short coroutine moves the follower
 * across. The chosen rail and percent wait in fields between those two steps.
 */
#include "game/rails/player_railway_switcher.h"

#include "game/core/game_constants.h"
#include "game/input/swipe_detector.h"
#include "game/rails/railways_manager.h"
#include "platform/scene/engine.h"

void PlayerRailwaySwitcher::Awake() {
  splineProjector = GetEntity().GetComponent<sr::SplineProjector>();
  splineFollower = GetEntity().GetComponent<sr::SplineFollower>();
}

void PlayerRailwaySwitcher::OnEnable() {
  if (SwipeDetector* swipes = SwipeDetector::Instance())
    swipes->OnSwipe.Subscribe(this, &PlayerRailwaySwitcher::SwitchRailway);
}

void PlayerRailwaySwitcher::SwitchRailway(SwipeData swipeData) {
  RailwaysManager* railways = RailwaysManager::Instance();
  if (!railways || !splineProjector) return;
  // GetNewRailway changes newRailwayIndex in place, so both refusals below put it back to the
  // active index.
  sr::RailSpline* target = railways->GetNewRailway(swipeData, newRailwayIndex);
  if (!target) {
    newRailwayIndex = activeRailwayIndex;
    return;
  }
  // The projector has to be on the target before its percent is read, as that percent is measured
  // along its current spline.
  splineProjector->SetSpline(target);
  double percent = splineProjector->GetPercent();
  if (!RailwaysManager::IsSwitchValid(percent)) {
    newRailwayIndex = activeRailwayIndex;
    return;
  }
  newRailway = target;
  currentPercent = percent;
  activeRailwayIndex = newRailwayIndex;
  currentPosition = target->EvaluatePosition(currentPercent);
  // The newer slide takes over from one still running.
  slide.Kill();
  slide = GetEngine().Tweens().MoveX(GetEntity(), currentPosition.x, GameConstants::SwitchRailwayTime);
  StartCoroutine(Switch());
}

sr::Routine PlayerRailwaySwitcher::Switch() {
  co_await sr::WaitSeconds(0.01);
  // Reads the fields now, so of two switches in quick succession the later one is applied.
  if (splineFollower && newRailway.Get()) {
    splineFollower->SetSpline(newRailway.Get());
    splineFollower->SetPercent(currentPercent);
  }
}
