#pragma once
#include "game/widgets/fellable_tree.h"
#include "game/widgets/oak_health_bar.h"

// A tree whose health shows on the OakHealthBar bars.
class OakTree : public FellableTreeOf<OakHealthBar> {
 public:
  static void Reflect(sr::TypeBuilder<OakTree>& b);
};
