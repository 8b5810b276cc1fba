#pragma once
#include "game/input/swipe_data.h"
#include "platform/scene/component.h"
#include "platform/scene/tween_system.h"
#include "platform/splines/rail_spline.h"

// Moves the player's racer to the neighbouring rail on a swipe, keeping its progress: it slides sideways
// while its follower is handed over to the new rail at the nearest point. The racer starts on the middle
// rail.
class PlayerRailwaySwitcher : public sr::Component {
 public:
  void Awake() override;
  void OnEnable() override;

  void SwitchRailway(SwipeData swipeData);
  int ActiveRailwayIndex() const { return activeRailwayIndex; }
  int NewRailwayIndex() const { return newRailwayIndex; }

 private:
  sr::Routine Switch();

  sr::SplineProjector* splineProjector = nullptr;
  sr::SplineFollower* splineFollower = nullptr;
  sr::Ref<sr::RailSpline> newRailway;
  int activeRailwayIndex = 1;
  int newRailwayIndex = 1;
  double currentPercent = 0;
  glm::vec3 currentPosition{0.0f};
  sr::TweenHandle slide;
};
