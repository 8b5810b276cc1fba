#include "game/widgets/oak_tree.h"
#include "scene/field_codecs.h"

void OakTree::Reflect(sr::TypeBuilder<OakTree>& b) { ReflectTree(b); }
