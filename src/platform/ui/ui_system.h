#pragma once
#include <glm/glm.hpp>
#include <map>

#include "core/object.h"

namespace sr {

class Engine;
class Button;

// Turns this frame's touches into button clicks.
class UISystem {
 public:
  void ProcessInput(Engine& engine);
  // The topmost active, interactable button under a screen point, or null.
  Button* ButtonAt(Engine& engine, glm::vec2 screenPoint) const;

 private:
  std::map<int, Ref<Button>> pressed_;  // finger id -> button it went down on
};

}  // namespace sr
