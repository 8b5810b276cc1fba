#pragma once
#include "platform/core/signal.h"
#include "platform/scene/component.h"

// A racer's event channel: the signals through which its own components and what it touches reach
// one another.
class StickmanEvents : public sr::Component {
 public:
  StickmanEvents();

  sr::Signal<> OnMove;
  sr::Signal<float> OnChangeSpeed;
  sr::Signal<float> OnMultiplySpeed;
  sr::Signal<> OnSetInitialSpeed;
  sr::Signal<> OnNitroAnimation;
  sr::Signal<> OnFinish;
  sr::Signal<> OnRailwayEnd;
  sr::Signal<> OnTeeterSwitch;
  sr::Signal<> OnHighSpeedReached;
  sr::Signal<> OnSlowSpeed;
  sr::Signal<> OnActivate;
  sr::Signal<> OnActivateTrigger;
  sr::Signal<> OnObstacleDetected;
  sr::Signal<int> OnSwitchRailway;
  sr::Signal<> OnHitFromBehind;
  sr::Signal<> OnHitFromSide;

  bool IsPlayer() const { return isPlayer; }

  void Awake() override;
  void OnEnable() override;
  void SubscribeEvents(int empty);

 private:
  bool isPlayer = false;
};
