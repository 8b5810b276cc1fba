#pragma once
#include "scene/component.h"

// Developer keys: A wins, S loses, W cycles the stimulation texts. Inert outside developer mode.
class EventTriggers : public sr::Component {
 public:
  void Update() override;

 private:
  int stimulationTypeCounter = 1;
};
