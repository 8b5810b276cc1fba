#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "game/racer/i_obstacle.h"
#include "platform/scene/component.h"

class BrickExplosion;

// A brick wall across the rails: slows the racer that drives into it and bursts around it.
class Wall : public sr::Component, public IObstacle {
 public:
  void Awake() override;
  void Initiate(StickmanEvents& stickmanEvents) override;

 private:
  void DestroyAnimation(const glm::vec3& explodePosition);
  std::vector<sr::Ref<BrickExplosion>> allBricks;
};
