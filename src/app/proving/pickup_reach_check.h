#pragma once
#include <string>
#include <vector>

namespace sr {

class Engine;

// Whether every nitro and booster of a loaded level can be taken: the player's trolley rides its rail past
// each one at the player's top speed, and the pickup must trigger. The level is used up afterwards.
class PickupReachCheck {
 public:
  struct Pickup {
    std::string path;  // "Track/Nitro3"
    bool reached = false;
  };
  static std::vector<Pickup> Run(Engine& engine);
};

}  // namespace sr
