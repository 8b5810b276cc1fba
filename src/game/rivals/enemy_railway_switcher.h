#pragma once
#include <vector>

#include "platform/scene/component.h"
#include "platform/splines/rail_spline.h"

class StickmanEvents;
class EnemyAnimationEvents;

// Knows which rail a rival is on, picks the neighbour to dodge to, slides there and hands the
// path follower over to the new rail.
class EnemyRailwaySwitcher : public sr::Component {
 public:
  void Awake() override { CacheComponents(); }
  void OnEnable() override;
  void SwitchRailway();

 private:
  void CacheComponents();
  void Init();
  void CheckAvailableRailways();
  void TurnLeft();
  void TurnRight();
  void Turn(int step, const char* line);
  void ChangeRailway();

  StickmanEvents* stickmanEvents = nullptr;
  EnemyAnimationEvents* enemyAnimationEvents = nullptr;
  sr::SplineFollower* splineFollower = nullptr;
  sr::SplineProjector* splineProjector = nullptr;
  std::vector<sr::Ref<sr::RailSpline>> allRailways;
  int activeRailwayIndex = -1;
  int newRailwayIndex = 0;
  bool canTurnLeft = false;
  bool canTurnRight = false;
};
