#include "render/ui_drawer.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "render/scene_probe.h"

namespace sr {

namespace {

// Rounded corners stay the size of a button's on big panels, which would look like blobs otherwise.
float CornerRadius(const std::string& sprite, glm::vec2 size, float canvasScale) {
  const float shorter = std::min(size.x, size.y);
  if (sprite == "rounded") return std::min(shorter * 0.3f, 72.0f * canvasScale);
  if (sprite == "circle") return shorter * 0.5f;
  return 0.0f;
}

// Shrinks or swells everything under a widget about the widget's centre.
void ScaleAbout(glm::vec2 screenCentre, float scale, glm::vec2& offset, float& current) {
  const glm::vec2 centre = offset + screenCentre * current;
  offset = centre * (1.0f - scale) + offset * scale;
  current *= scale;
}

// A word that pops: it springs up past its size, settles, and fades out over the last part of its state.
// Bigger words pop harder.
struct Pop {
  float scale = 1.0f;
  float alpha = 1.0f;
};
Pop PopAt(const std::string& state, float t) {
  const float strength = state == "InsaneAnim" ? 0.55f : state == "PerfectAnim" ? 0.4f : 0.25f;
  t = std::clamp(t, 0.0f, 1.0f);
  Pop pop;
  if (t < 0.2f) {
    const float rise = t / 0.2f;
    pop.scale = 0.3f + (1.0f + strength - 0.3f) * (1.0f - (1.0f - rise) * (1.0f - rise));
  } else if (t < 0.45f) {
    const float settle = (t - 0.2f) / 0.25f;
    pop.scale = 1.0f + strength * (1.0f - settle * settle * (3.0f - 2.0f * settle));
  }
  pop.alpha = t < 0.7f ? 1.0f : 1.0f - (t - 0.7f) / 0.3f;
  return pop;
}

bool EndsWith(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TextAlign AlignOf(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Left:
      return TextAlign::Left;
    case TextAlignment::Right:
      return TextAlign::Right;
    case TextAlignment::Center:
      break;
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
  const double now = engine.Time().unscaledTime;  // presses and pulses go on while the game is paused
  for (Canvas* canvas : canvases) CollectEntity(canvas->GetEntity(), canvas->ScaleFactor(), now, {}, out);
}

void UiDrawer::CollectEntity(Entity& entity, float canvasScale, double now, Squeeze squeeze,
                             UiDrawList& out) const {
  if (!entity.ActiveInHierarchy()) return;
  if (const RectTransform* rt = entity.GetComponent<RectTransform>()) {
    const UIRect screen = rt->ScreenRect();
    const Button* button = entity.GetComponent<Button>();
    const bool live = button && button->IsActiveAndEnabled();
    const bool pressed = live && button->lastClickTime >= 0 && now - button->lastClickTime < kPressSeconds;
    if (pressed) ScaleAbout(screen.Center(), kPressScale, squeeze.offset, squeeze.scale);
    // A button that asks for attention (the start button) breathes gently, inviting the first tap.
    if (live && !pressed && button->pulse)
      ScaleAbout(screen.Center(),
                 1.0f + kPulseAmount * static_cast<float>(std::sin(now * 2.0 * 3.14159265 / kPulseSeconds)),
                 squeeze.offset, squeeze.scale);

    // Words driven by an animator: hidden in its "Hidden" state, popping in its "...Anim" states.
    float alpha = 1.0f;
    const scene_probe::PoseSample pose = scene_probe::PoseAndTimeOf(entity);
    if (*pose.state == "Hidden" && entity.GetComponent<Text>()) return;
    if (EndsWith(*pose.state, "Anim") && entity.GetComponent<Text>()) {
      const Pop pop = PopAt(*pose.state, pose.normalized);
      ScaleAbout(screen.Center(), pop.scale, squeeze.offset, squeeze.scale);
      alpha = pop.alpha;
    }
    const glm::vec2 min = squeeze.offset + screen.min * squeeze.scale;
    const glm::vec2 size = screen.Size() * squeeze.scale;

    if (const Image* image = entity.GetComponent<Image>();
        image && image->Enabled() && image->color.a > 0.0f) {
      UiShape shape;
      shape.kind = image->type == ImageType::Filled ? UiShape::Kind::Filled : UiShape::Kind::Rect;
      shape.min = min;
      shape.size = size;
      shape.colour = image->color;
      shape.colour.a *= alpha;
      shape.cornerRadius = CornerRadius(image->sprite, size, canvasScale * squeeze.scale);
      shape.fill = image->FillAmount();
      shape.fillFromRight = image->fillOrigin == FillOrigin::Right;
      // Solid rounded panels and buttons stand off the screen; a pressed button is pushed down.
      if (shape.kind == UiShape::Kind::Rect && shape.cornerRadius > 0.0f && image->color.a >= 0.95f)
        shape.lift = std::clamp(size.y * 0.05f, 3.0f, 14.0f) * (pressed ? 0.35f : 1.0f);
      if (shape.kind != UiShape::Kind::Filled || shape.fill > 0.0f) out.Add(std::move(shape));
    }
    if (const Text* text = entity.GetComponent<Text>(); text && text->Enabled() && !text->text.empty()) {
      UiShape shape;
      shape.kind = UiShape::Kind::Text;
      shape.text = text->text;
      shape.style.size = text->fontSize * canvasScale * squeeze.scale;
      shape.style.face = text->bold ? FontFace::Bold : FontFace::Regular;
      shape.style.colour = text->color;
      shape.style.colour.a *= alpha;
      shape.style.align = AlignOf(text->alignment);
      shape.style.baseline = TextBaseline::Middle;
      if (text->outline) {
        shape.style.outlineWidth = std::max(1.0f, shape.style.size * text->outlineWidth);
        shape.style.outlineColour = {0.05f, 0.06f, 0.12f, shape.style.colour.a};
      }
      // Big words cast a soft drop shadow so they read over the bright sky.
      if (shape.style.size >= kShadowedTextSize) {
        shape.style.shadowOffset = {0.0f, -std::max(2.0f, shape.style.size * 0.06f)};
        shape.style.shadowColour = {0.02f, 0.04f, 0.12f, 0.4f * shape.style.colour.a};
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
