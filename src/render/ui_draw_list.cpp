#include "render/ui_draw_list.h"

#include "render/renderer_2d.h"

namespace sr {

void UiDrawList::Submit(Renderer2D& renderer, const Font& font) const {
  for (const UiShape& s : shapes_) {
    const ScreenRect rect{s.min, s.size};
    switch (s.kind) {
      case UiShape::Kind::Rect:
        renderer.DrawRect(rect, s.colour, s.cornerRadius);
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
