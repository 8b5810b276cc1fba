#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace sr {

enum class TextAlignment { Left, Center, Right };

// An on-screen text field.
class Text : public Component {
 public:
  std::string text;
  glm::vec4 color{1.0f};
  float fontSize = 48.0f;  // canvas units
  bool bold = false;
  TextAlignment alignment = TextAlignment::Center;
  bool outline = true;
  // The outline's width as a share of the font size: wider for a word that must read on a pale sky.
  float outlineWidth = 0.06f;

  static void Reflect(TypeBuilder<Text>& b);
};

}  // namespace sr

// The strings follow the enumerators' order, so change both together.
SR_ENUM_NAMES(sr::TextAlignment, "Left", "Center", "Right")
