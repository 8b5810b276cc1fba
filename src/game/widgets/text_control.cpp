#include "game/widgets/text_control.h"

SR_REGISTER_COMPONENT(TextControl)

void TextControl::Start() {
  if (sr::Entity* e = editorText.Get()) e->SetActive(false);
  if (sr::Entity* e = playModeText.Get()) e->SetActive(true);
}
