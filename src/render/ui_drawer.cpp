#include "render/ui_drawer.h"

#include <algorithm>

#include "scene/engine.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

namespace sr {

namespace {

float CornerRadius(const std::string& sprite, glm::vec2 size) {
  const float shorter = std::min(size.x, size.y);
  if (sprite == "rounded") return shorter * 0.3f;
  if (sprite == "circle") return shorter * 0.5f;
  return 0.0f;
}

TextAlign AlignOf(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Left: return TextAlign::Left;
    case TextAlignment::Right: return TextAlign::Right;
    case TextAlignment::Center: break;
  }
  return TextAlign::Centre;
}

}  // namespace

void UiDrawer::Collect(Engine& engine, UiDrawList& out) const {
  std::vector<Canvas*> canvases = engine.FindAll<Canvas>();
  // A canvas nested in another is drawn as part of it.
  std::erase_if(canvases, [](Canvas* c) {
    Entity* parent = c->GetEntity().Parent();
    return parent && parent->GetComponentInParent<Canvas>();
  });
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  const double now = engine.Time().time;
  for (Canvas* canvas : canvases) CollectEntity(canvas->GetEntity(), canvas->ScaleFactor(), now, {}, out);
}

void UiDrawer::CollectEntity(Entity& entity, float canvasScale, double now, Squeeze squeeze, UiDrawList& out) const {
  if (!entity.ActiveInHierarchy()) return;
  if (const RectTransform* rt = entity.GetComponent<RectTransform>()) {
    const UIRect screen = rt->ScreenRect();
    const Button* button = entity.GetComponent<Button>();
    if (button && button->IsActiveAndEnabled() && button->lastClickTime >= 0 &&
        now - button->lastClickTime < kPressSeconds) {
      // Everything under a pressed button shrinks about the button's centre.
      const glm::vec2 centre = squeeze.offset + screen.Center() * squeeze.scale;
      squeeze.offset = centre * (1.0f - kPressScale) + squeeze.offset * kPressScale;
      squeeze.scale *= kPressScale;
    }
    const glm::vec2 min = squeeze.offset + screen.min * squeeze.scale;
    const glm::vec2 size = screen.Size() * squeeze.scale;

    if (const Image* image = entity.GetComponent<Image>(); image && image->Enabled() && image->color.a > 0.0f) {
      UiShape shape;
      shape.kind = image->type == ImageType::Filled ? UiShape::Kind::Filled : UiShape::Kind::Rect;
      shape.min = min;
      shape.size = size;
      shape.colour = image->color;
      shape.cornerRadius = CornerRadius(image->sprite, size);
      shape.fill = image->FillAmount();
      shape.fillFromRight = image->fillOrigin == FillOrigin::Right;
      if (shape.kind != UiShape::Kind::Filled || shape.fill > 0.0f) out.Add(std::move(shape));
    }
    if (const Text* text = entity.GetComponent<Text>(); text && text->Enabled() && !text->text.empty()) {
      UiShape shape;
      shape.kind = UiShape::Kind::Text;
      shape.text = text->text;
      shape.style.size = text->fontSize * canvasScale * squeeze.scale;
      shape.style.face = text->bold ? FontFace::Bold : FontFace::Regular;
      shape.style.colour = text->color;
      shape.style.align = AlignOf(text->alignment);
      shape.style.baseline = TextBaseline::Middle;
      if (text->outline) {
        shape.style.outlineWidth = std::max(1.0f, shape.style.size * 0.06f);
        shape.style.outlineColour = {0.05f, 0.06f, 0.12f, text->color.a};
      }
      const float x = shape.style.align == TextAlign::Left    ? min.x
                      : shape.style.align == TextAlign::Right ? min.x + size.x
                                                              : min.x + size.x * 0.5f;
      shape.min = {x, min.y + size.y * 0.5f};
      out.Add(std::move(shape));
    }
  }
  // Children may be added while we walk (never by drawing, but keep to indices like the engine does).
  for (std::size_t i = 0; i < entity.Children().size(); ++i)
    CollectEntity(*entity.Children()[i], canvasScale, now, squeeze, out);
}

}  // namespace sr
