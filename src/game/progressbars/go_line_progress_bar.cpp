#include "game/progressbars/go_line_progress_bar.h"

#include "scene/entity.h"

SR_REGISTER_COMPONENT(GOLineProgressBar)
