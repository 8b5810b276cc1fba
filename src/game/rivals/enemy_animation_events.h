#pragma once
#include "platform/core/signal.h"
#include "platform/scene/component.h"

// A rival's animation channel: kicks and the fall.
class EnemyAnimationEvents : public sr::Component {
 public:
  EnemyAnimationEvents();
  sr::Signal<> OnKickRight;
  sr::Signal<> OnKickLeft;
  sr::Signal<> OnKickFromBehind;
  sr::Signal<> OnTurnRight;
  sr::Signal<> OnTurnLeft;
  sr::Signal<> FallDown;
};
