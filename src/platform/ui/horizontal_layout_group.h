#pragma once
#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace sr {

// Places the active child rect transforms of its entity in a row, left to right, keeping their sizes:
// `padding` (left, right, top, bottom) inside the own rect, `spacing` between neighbours, each child
// centred vertically in the padded area. Runs every LateUpdate, or on demand through Layout().
class HorizontalLayoutGroup : public Component {
 public:
  float spacing = 0.0f;
  glm::vec4 padding{0.0f};  // left, right, top, bottom
  bool reverseArrangement = false;

  void LateUpdate() override { Layout(); }
  void Layout();

  static void Reflect(TypeBuilder<HorizontalLayoutGroup>& b);
};

}  // namespace sr
