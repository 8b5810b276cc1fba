#include "game/widgets/pine_tree.h"
#include "scene/field_codecs.h"

void PineTree::Reflect(sr::TypeBuilder<PineTree>& b) { ReflectTree(b); }
