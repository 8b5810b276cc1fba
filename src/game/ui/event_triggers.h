#pragma once
#include "platform/scene/component.h"

// Developer keys: A wins, S loses, W cycles the stimulation texts, F5 restarts the level. Inert outside
// developer mode.
class EventTriggers : public sr::Component {
 public:
  void Update() override;

 private:
  int stimulationTypeCounter = 1;
};
