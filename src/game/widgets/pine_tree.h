#pragma once
#include "game/widgets/fellable_tree.h"
#include "game/widgets/pine_health_bar.h"

// A tree whose health shows on the PineHealthBar bars.
class PineTree : public FellableTreeOf<PineHealthBar> {
 public:
  static void Reflect(sr::TypeBuilder<PineTree>& b);
};
