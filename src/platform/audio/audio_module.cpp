/*
 * Registers the mixer as a system rather than as a component.
 */
#include "platform/audio/audio_module.h"

#include "platform/audio/mixer.h"
#include "platform/scene/type_registry.h"

namespace sr {

void RegisterAudioModule(TypeRegistry& registry) { registry.RegisterSystem<Mixer>(); }

}  // namespace sr
