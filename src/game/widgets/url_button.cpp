#include "game/widgets/url_button.h"

#include "os/url_opener.h"

SR_REGISTER_COMPONENT(URLButton)

// The opener refuses anything but web and mail addresses, so a scene cannot make this run a program.
void URLButton::Click() { sr::OpenURL(url); }
