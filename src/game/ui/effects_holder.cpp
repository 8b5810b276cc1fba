#include "game/ui/effects_holder.h"

SR_REGISTER_COMPONENT(EffectsHolder)
