/*
 * Registers the fields of a button and its click actions under names; `listeners` and
 * `lastClickTime` are not registered, so they are set from code alone.
 */
#include "platform/ui/button.h"

#include "platform/scene/field_codecs.h"

void sr::ButtonAction::Reflect(TypeBuilder<ButtonAction>& b) {
  b.Field("target", &ButtonAction::target)
      .Field("component", &ButtonAction::component)
      .Field("method", &ButtonAction::method);
}

void sr::Button::Reflect(TypeBuilder<Button>& b) {
  b.Field("interactable", &Button::interactable)
      .Field("pulse", &Button::pulse)
      .Field("claimsTouch", &Button::claimsTouch)
      .Field("onClick", &Button::onClick);
}
