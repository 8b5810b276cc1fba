/*
 * Reflects the oak through the field list trees share.
 */
#include "game/widgets/oak_tree.h"

#include "platform/scene/field_codecs.h"

void OakTree::Reflect(sr::TypeBuilder<OakTree>& b) { ReflectTree(b); }
