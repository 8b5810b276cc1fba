/*
 * Registers the canvas's reference resolution and sorting order as named fields.
 */
#include "platform/ui/canvas.h"

#include "platform/scene/field_codecs.h"

void sr::Canvas::Reflect(TypeBuilder<Canvas>& b) {
  b.Field("referenceResolution", &Canvas::referenceResolution).Field("sortingOrder", &Canvas::sortingOrder);
}
