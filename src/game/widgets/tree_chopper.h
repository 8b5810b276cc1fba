#pragma once
#include "platform/scene/component.h"

// The tree demo's axe: C chops the first tree still standing.
class TreeChopper : public sr::Component {
 public:
  void Update() override;
};
