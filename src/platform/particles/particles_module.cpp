/*
 * Gives the registry the emitter by name and its settings by type alone.
 */
#include "platform/particles/particles_module.h"

#include "platform/particles/particle_effect.h"
#include "platform/particles/particle_system.h"
#include "platform/scene/field_codecs.h"

namespace sr {

void RegisterParticlesModule(TypeRegistry& registry) {
  registry.RegisterComponent<ParticleSystem>("sr::ParticleSystem");
  // The type itself carries its folder, kAssetFolder.
  registry.RegisterAssetKind<ParticleEffect>();
}

}  // namespace sr
