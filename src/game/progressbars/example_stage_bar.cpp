/*
 * Registers the demo's stage bar as a scene component.
 */
#include "game/progressbars/example_stage_bar.h"

SR_REGISTER_COMPONENT(ExampleStageBar)
