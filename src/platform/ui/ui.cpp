/*
 * Measures the UI and turns touches into clicks. Rectangles are worked out on demand from the
 * parent chain and the canvas, with nothing cached, so a hit test sees the current layout.
 * ProcessInput remembers the button under a finger when it goes down and searches again when it
 * lifts; if both agree, the button's actions run, then its listeners, then the system-wide signal.
 */
#include <algorithm>

#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace sr {

float Canvas::ScaleFactor() const {
  glm::vec2 screen = GetEngine().GetInput().ScreenSize();
  // The smaller ratio wins, so the whole reference space fits: a 540 x 1200 screen gives 0.5 and
  // 0.625, hence 0.5, and Size() is then 1080 x 2400.
  return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
}

glm::vec2 Canvas::Size() const { return GetEngine().GetInput().ScreenSize() / ScaleFactor(); }

UIRect RectTransform::Rect() const {
  UIRect parentRect;
  Entity* parent = GetEntity().Parent();
  RectTransform* parentRt = parent ? parent->GetComponent<RectTransform>() : nullptr;
  // Just the direct parent counts: under one without a RectTransform, the rect is placed against
  // the whole canvas.
  if (parentRt) {
    parentRect = parentRt->Rect();
  } else if (Canvas* canvas = GetEntity().GetComponentInParent<Canvas>()) {
    parentRect.max = canvas->Size();
  } else {
    parentRect.max = glm::vec2(1080, 1920);
  }
  glm::vec2 ps = parentRect.Size();
  glm::vec2 aMin = parentRect.min + ps * anchorMin;
  glm::vec2 aMax = parentRect.min + ps * anchorMax;
  // With equal anchors the delta is the whole size; with anchors 0 and 1 it is added to the
  // parent's, so -20 in a 1080 wide parent gives 1060.
  glm::vec2 size = (aMax - aMin) + sizeDelta;
  glm::vec2 anchorRef = aMin + (aMax - aMin) * pivot;
  glm::vec2 pivotPos = anchorRef + anchoredPosition;
  UIRect r;
  r.min = pivotPos - size * pivot;
  r.max = r.min + size;
  return r;
}

UIRect RectTransform::ScreenRect() const {
  UIRect r = Rect();
  float scale = 1.0f;
  if (Canvas* canvas = GetEntity().GetComponentInParent<Canvas>()) scale = canvas->ScaleFactor();
  r.min *= scale;
  r.max *= scale;
  return r;
}

// Reports broken actions early but keeps them; Click looks each one up again and silently skips
// what it cannot resolve.
void Button::Awake() {
  for (const auto& action : onClick) {
    Entity* target = action.target.Get();
    const TypeInfo* info = TypeRegistry::Instance().Find(action.component);
    if (!target || !info || !info->methods.count(action.method))
      Log::Error("Button " + GetEntity().Name() + ": no method " + action.component + "." + action.method);
  }
}

void Button::Click() {
  lastClickTime = GetEngine().Time().unscaledTime;
  for (const auto& action : onClick) {
    Entity* target = action.target.Get();
    if (!target) continue;
    const TypeInfo* info = TypeRegistry::Instance().Find(action.component);
    if (!info) continue;
    auto method = info->methods.find(action.method);
    if (method == info->methods.end()) continue;
    // The first component with a matching type name takes the call, and the loop ends before the
    // method's changes to the list could matter.
    for (const auto& c : target->Components())
      if (c->TypeName() == info->name) {
        method->second(c.get());
        break;
      }
  }
  for (auto& listener : listeners) listener();
  GetEngine().System<UISystem>().OnButtonClicked.Raise();
}

namespace {

// Depth first over the active entities, the order of the scene search, without building a list: a tap must
// not allocate. Later in hierarchy order draws on top, so the last hit wins.
void FindTopmostButton(const Entity& entity, glm::vec2 screenPoint, Button*& hit) {
  if (!entity.ActiveSelf()) return;
  for (const auto& component : entity.Components()) {
    auto* b = dynamic_cast<Button*>(component.get());
    if (!b || !b->interactable || !b->IsActiveAndEnabled()) continue;
    auto* rt = entity.GetComponent<RectTransform>();
    if (rt && rt->ScreenRect().Contains(screenPoint)) hit = b;
  }
  for (const Entity* child : entity.Children()) FindTopmostButton(*child, screenPoint, hit);
}

}  // namespace

Button* UISystem::ButtonAt(Engine& engine, glm::vec2 screenPoint) const {
  Button* hit = nullptr;
  for (const auto& scene : engine.Scenes())
    for (const Entity* root : scene->Roots()) FindTopmostButton(*root, screenPoint, hit);
  // Searched last, so a persistent button wins over one in any scene.
  for (const Entity* root : engine.PersistentScene().Roots()) FindTopmostButton(*root, screenPoint, hit);
  return hit;
}

void UISystem::ProcessInput(Engine& engine) {
  auto pressedBy = [&](int finger) {
    return std::find_if(pressed_.begin(), pressed_.end(), [&](const auto& p) { return p.first == finger; });
  };
  Input& input = engine.GetInput();
  for (int i = 0; i < input.TouchCount(); ++i) {
    const Touch& t = input.GetTouch(i);
    if (t.phase == TouchPhase::Began) {
      Button* hit = ButtonAt(engine, t.position);
      if (auto it = pressedBy(t.fingerId); it != pressed_.end())
        it->second = Ref<Button>(hit);
      else
        pressed_.emplace_back(t.fingerId, Ref<Button>(hit));
      // A finger id can come back, so a claim left from its earlier touch is dropped before
      // deciding afresh.
      std::erase(claimed_, t.fingerId);
      if (hit && hit->claimsTouch) claimed_.push_back(t.fingerId);
    }
    if (auto claim = std::find(claimed_.begin(), claimed_.end(), t.fingerId); claim != claimed_.end()) {
      input.ClaimTouch(i);
      // Released after ClaimTouch, so the touch is still marked in its final frame.
      if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) claimed_.erase(claim);
    }
    if (t.phase == TouchPhase::Ended) {
      auto it = pressedBy(t.fingerId);
      if (it == pressed_.end()) continue;
      Button* b = it->second.Get();
      pressed_.erase(it);
      // Sliding off, or the button being disabled or covered meanwhile, makes the second search
      // differ, and no click follows.
      if (b && b == ButtonAt(engine, t.position)) b->Click();
    } else if (t.phase == TouchPhase::Cancelled) {
      if (auto it = pressedBy(t.fingerId); it != pressed_.end()) pressed_.erase(it);
    }
  }
}

}  // namespace sr
