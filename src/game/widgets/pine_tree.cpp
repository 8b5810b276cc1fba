#include "game/widgets/pine_tree.h"

SR_REGISTER_COMPONENT(PineTree)
