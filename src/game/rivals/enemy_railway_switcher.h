#pragma once
#include <vector>

#include "platform/scene/component.h"
#include "platform/splines/rail_spline.h"

class StickmanEvents;
class EnemyAnimationEvents;
class RailLookout;

// Knows which rail a rival is on, picks the neighbour to dodge to, slides there and hands the
// path follower over to the new rail. A target rail must have begun and not yet ended where the rival is;
// for a rival with a RailLookout it must also run on clear within the rival's sight, and a rival on the
// middle rail whose first pick is refused tries the other side.
class EnemyRailwaySwitcher : public sr::Component {
 public:
  void Awake() override { CacheComponents(); }
  void OnEnable() override;
  void SwitchRailway();
  // One rail towards `rail` (an index of the rail set), by the same tests; false when refused.
  bool TurnTowards(int rail);
  // The rail it is on, or moving to once a switch has been accepted; -1 before the race.
  int ActiveRailwayIndex() const { return activeRailwayIndex; }
  // On a rail of the set and not sliding across to another one.
  bool IsSettled() const;

 private:
  void CacheComponents();
  void Init();
  void CheckAvailableRailways();
  bool TurnLeft();
  bool TurnRight();
  bool Turn(int step, const char* line);
  void ChangeRailway();

  StickmanEvents* stickmanEvents = nullptr;
  EnemyAnimationEvents* enemyAnimationEvents = nullptr;
  sr::SplineFollower* splineFollower = nullptr;
  sr::SplineProjector* splineProjector = nullptr;
  RailLookout* lookout = nullptr;
  std::vector<sr::Ref<sr::RailSpline>> allRailways;
  int activeRailwayIndex = -1;
  int newRailwayIndex = 0;
  bool canTurnLeft = false;
  bool canTurnRight = false;
};
