/*
 * Lays out a row by walking a left edge across the children and overwriting their anchors and
 * positions; sizes and pivots are only read.
 */
#include "platform/ui/horizontal_layout_group.h"

#include <algorithm>
#include <vector>

#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"
#include "platform/ui/rect_transform.h"

namespace sr {

void HorizontalLayoutGroup::Layout() {
  std::vector<RectTransform*> row;
  for (Entity* child : GetEntity().Children()) {
    if (!child->ActiveSelf() || child->IsDestroyRequested()) continue;
    if (auto* rt = child->GetComponent<RectTransform>()) row.push_back(rt);
  }
  if (reverseArrangement) std::reverse(row.begin(), row.end());

  // Children are anchored to the left-middle of this rect, so the row does not depend on their anchors.
  const float centreY = (padding.w - padding.z) * 0.5f;
  float x = padding.x;
  for (RectTransform* rt : row) {
    glm::vec2 size = rt->sizeDelta;
    rt->anchorMin = rt->anchorMax = glm::vec2(0.0f, 0.5f);
    // The position is that of the pivot, hence the offsets. With x 10, width 100 and pivot 0.5 it
    // lands at 60; spacing 5 starts the next child at 115.
    rt->anchoredPosition = glm::vec2(x + size.x * rt->pivot.x, centreY + (rt->pivot.y - 0.5f) * size.y);
    x += size.x + spacing;
  }
}

}  // namespace sr

void sr::HorizontalLayoutGroup::Reflect(TypeBuilder<HorizontalLayoutGroup>& b) {
  b.Field("spacing", &HorizontalLayoutGroup::spacing)
      .Field("padding", &HorizontalLayoutGroup::padding)
      .Field("reverseArrangement", &HorizontalLayoutGroup::reverseArrangement);
}
