/*
 * Binds the UI component types to their registry names and enrols the system that delivers clicks.
 */
#include "platform/ui/ui_module.h"

#include "platform/scene/field_codecs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/horizontal_layout_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace sr {

void RegisterUiModule(TypeRegistry& registry) {
  // A ButtonAction names its component by such a string, and Click also compares it with
  // TypeName(), so renaming one here breaks the actions that use it.
  registry.RegisterComponent<Button>("sr::Button");
  registry.RegisterComponent<Canvas>("sr::Canvas");
  registry.RegisterComponent<HorizontalLayoutGroup>("sr::HorizontalLayoutGroup");
  registry.RegisterComponent<Image>("sr::Image");
  registry.RegisterComponent<RectTransform>("sr::RectTransform");
  registry.RegisterComponent<Slider>("sr::Slider");
  registry.RegisterComponent<Text>("sr::Text");
  registry.RegisterSystem<UISystem>();
}

}  // namespace sr
