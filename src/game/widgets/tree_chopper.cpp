/*
 * Each press of C reaches at most one tree, taken in the order FindAll returns them.
 */
#include "game/widgets/tree_chopper.h"

#include "game/widgets/fellable_tree.h"
#include "platform/scene/engine.h"

void TreeChopper::Update() {
  if (!GetEngine().GetInput().GetKeyDown(sr::Key::C)) return;
  for (FellableTree* tree : GetEngine().FindAll<FellableTree>())
    if (!tree->Felled()) {
      tree->Chop();
      return;
    }
}
