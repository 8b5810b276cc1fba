/*
 * Registers the anchors, pivot, position and size of a rectangle as named fields, each bound
 * directly to its member.
 */
#include "platform/ui/rect_transform.h"

#include "platform/scene/field_codecs.h"

void sr::RectTransform::Reflect(TypeBuilder<RectTransform>& b) {
  b.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}
