/*
 * Binds the shared line bar fields through ReflectLine, adding none of its own.
 */
#include "game/progressbars/go_line_progress_bar.h"

#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"

void GOLineProgressBar::Reflect(sr::TypeBuilder<GOLineProgressBar>& b) { ReflectLine(b); }
