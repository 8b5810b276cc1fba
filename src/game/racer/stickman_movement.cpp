#include "game/racer/stickman_movement.h"

#include "scene/type_registry.h"

SR_REGISTER_COMPONENT(StickmanMovement)
