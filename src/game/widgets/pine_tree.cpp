/*
 * Reflects the pine through the field list trees share.
 */
#include "game/widgets/pine_tree.h"

#include "platform/scene/field_codecs.h"

void PineTree::Reflect(sr::TypeBuilder<PineTree>& b) { ReflectTree(b); }
