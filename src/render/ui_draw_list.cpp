/*
 * Replays the recorded shapes as renderer calls in list order, three for a rectangle with lift and
 * one for any other shape, and leaves the list unchanged.
 */
#include "render/ui_draw_list.h"

#include <glm/common.hpp>

#include "render/renderer_2d.h"

namespace sr {

void UiDrawList::Submit(Renderer2D& renderer, const Font& font) const {
  for (const UiShape& s : shapes_) {
    const ScreenRect rect{s.min, s.size};
    switch (s.kind) {
      case UiShape::Kind::Rect:
        if (s.lift > 0.0f) {
          // A raised, lit face on a darker edge, over a soft shadow.
          const glm::vec2 down(0.0f, -s.lift);
          // Y points up, so a negative offset moves down: a lift of 10 puts the shadow 16 pixels
          // and the edge 7 pixels below the face, which stays on the shape's own rectangle.
          renderer.DrawSoftShadow({s.min + down * 1.6f, s.size}, {0.02f, 0.04f, 0.12f, 0.32f * s.colour.a},
                                  s.cornerRadius, s.lift * 1.6f);
          const glm::vec4 edge(glm::vec3(s.colour) * 0.62f, s.colour.a);
          renderer.DrawRect({s.min + down * 0.7f, s.size}, edge, s.cornerRadius);
          // Brightening can pass full intensity, so it is capped: 0.9 would give 1.075.
          const glm::vec4 top(glm::min(glm::vec3(s.colour) * 1.15f + 0.04f, glm::vec3(1.0f)), s.colour.a);
          const glm::vec4 bottom(glm::vec3(s.colour) * 0.88f, s.colour.a);
          renderer.DrawGradientRect(rect, top, bottom, s.cornerRadius);
        } else {
          renderer.DrawRect(rect, s.colour, s.cornerRadius);
        }
        break;
      case UiShape::Kind::Filled:
        renderer.DrawFilledRect(rect, s.fill, s.fillFromRight ? BarOrigin::Right : BarOrigin::Left, s.colour,
                                s.cornerRadius);
        break;
      case UiShape::Kind::Text:
        renderer.DrawText(font, s.text, s.min, s.style);
        break;
    }
  }
}

}  // namespace sr
