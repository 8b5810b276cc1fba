#include "game/widgets/oak_tree.h"

SR_REGISTER_COMPONENT(OakTree)
