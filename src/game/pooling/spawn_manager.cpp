/*
 * Registers the component type with the scene system and adds no behaviour.
 */
#include "game/pooling/spawn_manager.h"

#include "scene/type_registry.h"

SR_REGISTER_COMPONENT(SpawnManager)
