#pragma once
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/splines/rail_spline.h"

class StickmanEvents;
class EnemyActivation;

// Drives a racer's path follower: starts it by the racer's start rule, builds its speed every tenth of a
// second (a step plus a slope term, between the minimum and the racer's limit), applies the multiplier of
// nitro and boosters, says every frame whether the racer is fast, and stops it for good at a rail end.
class StickmanMovement : public sr::Component {
 public:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

  void CacheComponents();
  void Init();
  void StartMove();
  float GetHeightSpeed();
  void SetSpeed(float speed);
  void SetSpeedMultiplier(float multiplier);
  void UpdateSpeed();
  void CheckSpeed();
  void StopMove();
  // Out of the race for good (a rival knocked over): following stops, and a start that comes due later, a
  // delayed one or an activation zone, no longer puts the racer back on its rail.
  void KnockDown();

  float CurrentMovementSpeed() const { return currentMovementSpeed; }
  // The scene's settings, for the level checks.
  float StartMovementSpeed() const { return startMovementSpeed; }
  float LimitMovementSpeed() const { return limitMovementSpeed; }
  float ForwardSpeedStep() const { return forwardSpeedStep; }
  float SpeedMultiplier() const { return speedMultiplier; }

  static void Reflect(sr::TypeBuilder<StickmanMovement>& b);

 private:
  sr::Routine ActivateMovement();
  sr::Routine IncreaseSpeed();

  float startMovementSpeed = 0.0f;
  float limitMovementSpeed = 0.0f;
  float forwardSpeedStep = 0.0f;
  StickmanEvents* stickmanEvents = nullptr;
  sr::SplineFollower* follower = nullptr;
  EnemyActivation* enemyActivation = nullptr;
  float currentMovementSpeed = 0.0f;
  float speedMultiplier = 1.0f;
  float lastHeight = 0.0f;
  const float speedIncrease = 1.5f;
  const float speedDecrease = -2.2f;
  const float threshold = 0.1f;
  bool knockedDown = false;
  sr::RoutineHandle increaseSpeedCoroutine;
  // Every build-up started, so that a rail end stops them all (a rival activated twice runs two).
  std::vector<sr::RoutineHandle> speedRoutines;
};
