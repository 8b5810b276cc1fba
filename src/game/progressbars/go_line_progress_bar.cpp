#include "game/progressbars/go_line_progress_bar.h"

#include "scene/entity.h"
#include "scene/field_codecs.h"

void GOLineProgressBar::Reflect(sr::TypeBuilder<GOLineProgressBar>& b) { ReflectLine(b); }
