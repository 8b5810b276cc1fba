#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "render/font.h"

namespace sr {

class Renderer2D;

// One shape of the UI, in drawable pixels with y up.
struct UiShape {
  enum class Kind { Rect, Filled, Text };
  Kind kind = Kind::Rect;
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};
  glm::vec4 colour{1.0f};
  float cornerRadius = 0.0f;
  float lift = 0.0f;  // Rect: how far it stands off the screen, in pixels: a soft shadow and a raised face
  float fill = 1.0f;  // Filled: the fraction shown
  bool fillFromRight = false;
  std::string text;  // Text: drawn at `min` as `style` aligns it
  TextStyle style;
};

// The UI of a frame as a plain list, read off the scene's canvases and then handed to the 2D renderer.
// Keeps the scene's UI types and the renderer's apart (both name a FillOrigin), and lets tests read the
// layout without a GL context.
class UiDrawList {
 public:
  void Clear() { shapes_.clear(); }
  void Add(UiShape shape) { shapes_.push_back(std::move(shape)); }
  const std::vector<UiShape>& Shapes() const { return shapes_; }
  // Draws every shape in order; call between Renderer2D::Begin and End.
  void Submit(Renderer2D& renderer, const Font& font) const;

 private:
  std::vector<UiShape> shapes_;
};

}  // namespace sr
