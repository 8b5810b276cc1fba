/*
 * Registers the two components that describe looks.
 */
#include "platform/appearance/appearance_module.h"

#include "platform/appearance/appearance.h"
#include "platform/appearance/level_theme.h"
#include "platform/scene/field_codecs.h"

namespace sr {

void RegisterAppearanceModule(TypeRegistry& registry) {
  // The name is a literal, so renaming the class leaves it unchanged.
  registry.RegisterComponent<Appearance>("sr::Appearance");
  registry.RegisterComponent<LevelTheme>("sr::LevelTheme");
}

}  // namespace sr
