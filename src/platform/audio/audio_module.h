#pragma once

namespace sr {

class TypeRegistry;

// Adds the audio module to the registry: the mixer, one per engine.
void RegisterAudioModule(TypeRegistry& registry);

}  // namespace sr
