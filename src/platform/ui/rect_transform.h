#pragma once
#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace sr {

struct UIRect {
  glm::vec2 min{0.0f};  // bottom-left, canvas units
  glm::vec2 max{0.0f};
  glm::vec2 Size() const { return max - min; }
  glm::vec2 Center() const { return (min + max) * 0.5f; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// A screen-space rectangle placed relative to its parent's: anchors (fractions of the parent), pivot
// (fraction of itself), anchored position (pivot offset from the anchor point) and size delta.
class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f};

  // The rectangle in canvas units (the canvas's reference space, origin bottom-left).
  UIRect Rect() const;
  // The rectangle in screen pixels.
  UIRect ScreenRect() const;

  static void Reflect(TypeBuilder<RectTransform>& b);
};

}  // namespace sr
