#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

// A look the shop sells for coins: a paint for the trolley, a cap for the rider or a trail behind them.
struct Look {
  std::string id;    // "paint.lime": the slot, a dot, the look's own name (the records keep it)
  std::string slot;  // "paint", "cap" or "trail"
  std::string name;  // as the shop shows it
  int price = 0;
  glm::vec4 colour{1.0f};
};

// Every look there is, in the shop's order.
const std::vector<Look>& AllLooks();
// The look with this id, or nullptr (a look of a later version of the game, say).
const Look* FindLook(const std::string& id);
