#pragma once
#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace sr {

// The look of a level's world: its sky, sun, ground and fog, so that a level can be set at another time of
// day. The renderer draws the level's world with it; a level without one is drawn in the day look these
// defaults give.
class LevelTheme : public Component {
 public:
  glm::vec3 skyZenith{0.16f, 0.44f, 0.92f};
  glm::vec3 skyHorizon{0.74f, 0.90f, 1.00f};  // also the colour far things fade into
  glm::vec3 skyBelowHorizon{0.62f, 0.80f, 0.92f};
  glm::vec3 sunColour{1.00f, 0.93f, 0.80f};
  float sunGlow = 0.6f;
  glm::vec3 cloudColour{1.0f, 1.0f, 1.0f};
  glm::vec3 skyAmbient{0.50f, 0.60f, 0.78f};
  glm::vec3 groundAmbient{0.42f, 0.38f, 0.34f};
  glm::vec3 groundColour{0.30f, 0.60f, 0.24f};
  float fogStart = 45.0f;
  float fogEnd = 240.0f;

  static void Reflect(TypeBuilder<LevelTheme>& b);
};

}  // namespace sr
