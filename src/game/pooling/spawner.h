#pragma once
#include <string>

#include "platform/routines/routine.h"
#include "platform/scene/component.h"

namespace sr {
class Entity;
}

// Demo driver for the pooler: spawns from pools "1", "2", "3" and three random members of group "cubes"
// around itself, forever.
class Spawner : public sr::Component {
 public:
  void Start() override;

 private:
  sr::Routine SpawnLoop();
  void Place(sr::Entity* entity);
};
