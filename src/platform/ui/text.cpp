/*
 * Pairs each public field of the text component with its reflected name, so a member and its
 * string can differ.
 */
#include "platform/ui/text.h"

#include "platform/scene/field_codecs.h"

void sr::Text::Reflect(TypeBuilder<Text>& b) {
  b.Field("text", &Text::text)
      .Field("color", &Text::color)
      .Field("fontSize", &Text::fontSize)
      .Field("bold", &Text::bold)
      .Field("alignment", &Text::alignment)
      .Field("outline", &Text::outline)
      .Field("outlineWidth", &Text::outlineWidth);
}
