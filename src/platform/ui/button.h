#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace sr {

class Entity;

// What a click calls: an argument-less method of a component on an entity, by names the registry knows.
struct ButtonAction {
  Ref<Entity> target;
  std::string component;
  std::string method;

  static void Reflect(TypeBuilder<ButtonAction>& b);
};

// A touch that goes down and up on the button clicks it. The same touch still reaches every other reader,
// marked as claimed from its start to its end when the button claims its touches (menu buttons, so that
// a press never doubles as a swipe).
class Button : public Component {
 public:
  bool interactable = true;
  // Breathes gently while it waits to be pressed, to draw the eye (the start button).
  bool pulse = false;
  bool claimsTouch = false;
  std::vector<ButtonAction> onClick;
  // Listeners added from code run after the scene's actions.
  std::vector<std::function<void()>> listeners;

  void Awake() override;
  void Click();
  // Unscaled time of the last press, for the renderer's press animation (menus are pressed while paused).
  double lastClickTime = -1;

  static void Reflect(TypeBuilder<Button>& b);
};

}  // namespace sr
