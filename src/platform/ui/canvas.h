#pragma once
#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace sr {

// The root of a UI hierarchy: a portrait reference space (1080 x 1920) scaled to fit the screen.
class Canvas : public Component {
 public:
  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  int sortingOrder = 0;

  // Screen pixels per canvas unit.
  float ScaleFactor() const;
  // The canvas's own size in canvas units (the screen divided by the scale).
  glm::vec2 Size() const;

  static void Reflect(TypeBuilder<Canvas>& b);
};

}  // namespace sr
