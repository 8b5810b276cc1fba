/*
 * Chop lowers the health and reports it; Fell follows from the bar's finish signal.
 */
#include "game/widgets/fellable_tree.h"

#include <algorithm>

#include "platform/scene/engine.h"

void FellableTree::Chop() {
  if (felled_) return;
  // At 25 a chop, 100 health lasts four chops.
  health = std::max(0.0f, health - chopDamage);
  RaiseUpdate(health);
}

void FellableTree::Fell() {
  if (felled_) return;
  felled_ = true;
  sr::Log::Info(GetEntity().Name() + " was felled");
  GetEngine().Tweens().Rotate(GetEntity(), GetEntity().Rotation() * sr::EulerDegrees({0, 0, -90}), 0.8f);
}
