#include "game/rails/railways_manager.h"

SR_REGISTER_COMPONENT(RailwaysManager)
