/*
 * Registers the pine bar as a component type of its own.
 */
#include "game/widgets/pine_health_bar.h"

SR_REGISTER_COMPONENT(PineHealthBar)
