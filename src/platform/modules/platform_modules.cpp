/*
 * Hands one registry to each platform module's registration function in turn, physics first and
 * audio last. A module added to the platform needs both its include and its call here to be
 * registered with the others.
 */
#include "platform/modules/platform_modules.h"

#include "platform/animation/animation_module.h"
#include "platform/appearance/appearance_module.h"
#include "platform/audio/audio_module.h"
#include "platform/camera/camera_module.h"
#include "platform/particles/particles_module.h"
#include "platform/physics/physics_module.h"
#include "platform/splines/splines_module.h"
#include "platform/ui/ui_module.h"

namespace sr {

void RegisterPlatformModules(TypeRegistry& registry) {
  RegisterPhysicsModule(registry);
  RegisterAnimationModule(registry);
  RegisterParticlesModule(registry);
  RegisterSplinesModule(registry);
  RegisterCameraModule(registry);
  RegisterUiModule(registry);
  RegisterAppearanceModule(registry);
  RegisterAudioModule(registry);
}

}  // namespace sr
