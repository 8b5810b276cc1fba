/*
 * Sets the rotation from absolute game time rather than adding steps, so the swing gathers no
 * error over frames.
 */
#include "game/widgets/simple_rot.h"

#include <cmath>

#include "platform/scene/engine.h"

glm::quat SimpleRot::SwingAt(double time) {
  float degrees = static_cast<float>(std::sin(time)) * 25.0f;
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

void SimpleRot::Update() { GetEntity().SetRotation(SwingAt(GetEngine().Time().time)); }
