#pragma once

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace sr {

// Sky, sun and fog of a level. Fog fades towards the horizon colour so far track melts into the sky.
struct Environment {
  glm::vec3 skyZenith{0.16f, 0.44f, 0.92f};
  glm::vec3 skyHorizon{0.74f, 0.90f, 1.00f};
  glm::vec3 skyBelowHorizon{0.62f, 0.80f, 0.92f};
  glm::vec3 sunDirection = glm::normalize(glm::vec3(-0.45f, 0.80f, -0.40f));  // towards the sun
  glm::vec3 sunColour{1.00f, 0.93f, 0.80f};
  // Where the sky shows the sun: low and ahead, where the camera sees it. The light comes from behind the
  // camera so the racers' faces are lit; nobody reads the two apart on blob shadows.
  glm::vec3 skySunDirection = glm::normalize(glm::vec3(0.31f, 0.07f, 0.95f));
  float sunGlow = 0.6f;  // halo around the sun in the sky
  glm::vec3 cloudColour{1.0f, 1.0f, 1.0f};
  glm::vec3 skyAmbient{0.50f, 0.60f, 0.78f};
  glm::vec3 groundAmbient{0.42f, 0.38f, 0.34f};
  float fogStart = 45.0f;
  float fogEnd = 240.0f;
  glm::vec3 shadowColour{0.10f, 0.13f, 0.25f};
};

}  // namespace sr
