#include "game/widgets/url_button.h"

#include "platform/os/url_opener.h"
#include "platform/scene/field_codecs.h"

// The opener refuses anything but web and mail addresses, so a scene cannot make this run a program.
void URLButton::Click() { sr::OpenURL(url); }

void URLButton::Reflect(sr::TypeBuilder<URLButton>& b) {
  b.Field("url", &URLButton::url).Method("Click", &URLButton::Click);
}
