#pragma once
#include <glm/glm.hpp>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/scene/engine_system.h"

namespace sr {

class Engine;
class Button;

// Turns this frame's touches into button clicks, and marks the touches that a button claims. The UI module's
// system: every engine has one (Engine::System<UISystem>()).
class UISystem final : public EngineSystem {
 public:
  UISystem() {
    pressed_.reserve(16);
    claimed_.reserve(16);
  }
  void AfterInput(Engine& engine) override { ProcessInput(engine); }
  void ProcessInput(Engine& engine);
  // The topmost active, interactable button under a screen point, or null.
  Button* ButtonAt(Engine& engine, glm::vec2 screenPoint) const;
  // Every click of any button, after the button's own actions (the tap sound listens here).
  Signal<> OnButtonClicked;

 private:
  // Finger id -> the button it went down on. A short list, not a map: a tap must not allocate.
  std::vector<std::pair<int, Ref<Button>>> pressed_;
  // Fingers that went down on a button that claims its touches, until they lift.
  std::vector<int> claimed_;
};

}  // namespace sr
