#pragma once
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/component.h"

// Swings its entity about the world's up axis, 25 degrees either way, with a period of 2 pi seconds.
class SimpleRot : public sr::Component {
 public:
  void Update() override;
  static glm::quat SwingAt(double time);
};
