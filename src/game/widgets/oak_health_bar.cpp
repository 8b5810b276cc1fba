/*
 * Registers the oak bar as a component type of its own.
 */
#include "game/widgets/oak_health_bar.h"

SR_REGISTER_COMPONENT(OakHealthBar)
