/*
 * Hides the editing text and shows the play text once, at start; an unset reference is skipped.
 */
#include "game/widgets/text_control.h"

#include "platform/scene/field_codecs.h"

void TextControl::Start() {
  if (sr::Entity* e = editorText.Get()) e->SetActive(false);
  if (sr::Entity* e = playModeText.Get()) e->SetActive(true);
}

void TextControl::Reflect(sr::TypeBuilder<TextControl>& b) {
  b.Field("editorText", &TextControl::editorText).Field("playModeText", &TextControl::playModeText);
}
