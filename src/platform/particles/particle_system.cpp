#include "platform/particles/particle_system.h"

#include "scene/type_registry.h"

SR_REGISTER_COMPONENT(sr::ParticleSystem)
