#include "game/racer/enemy_activation.h"

SR_REGISTER_COMPONENT(EnemyActivation)
