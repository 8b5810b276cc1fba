#pragma once

#include <glm/vec2.hpp>

#include "render/ui_draw_list.h"

namespace sr {

class Engine;
class Entity;

// Reads the UI model of the loaded scenes (canvases, rect transforms, images, texts, buttons) into a
// draw list, canvases by sorting order, each canvas in hierarchy order so children draw over parents.
class UiDrawer {
 public:
  // Pressed buttons shrink for this long, then spring back.
  static constexpr double kPressSeconds = 0.15;
  static constexpr float kPressScale = 0.92f;
  // How a button that asks for attention (Button::pulse) breathes.
  static constexpr double kPulseSeconds = 1.3;
  static constexpr float kPulseAmount = 0.045f;
  // Texts at least this many pixels high get a drop shadow.
  static constexpr float kShadowedTextSize = 44.0f;

  void Collect(Engine& engine, UiDrawList& out) const;

 private:
  // Where pressed buttons put their contents: p -> offset + p * scale.
  struct Squeeze {
    glm::vec2 offset{0.0f};
    float scale = 1.0f;
  };
  void CollectEntity(Entity& entity, float canvasScale, double now, Squeeze squeeze, UiDrawList& out) const;
};

}  // namespace sr
