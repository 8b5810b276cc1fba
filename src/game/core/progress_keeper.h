#pragma once
#include "platform/scene/component.h"
#include "platform/scene/entity.h"
#include "platform/scene/reflection.h"

// Keeps a won level won: the level after it is stored the moment the level is won, so a game closed on the
// win panel opens on the next level. The first time the last level is won, `celebration` (a banner on the win
// panel) shows and the hub's encouragement text pops with its firework before the levels start again.
class ProgressKeeper : public sr::Component {
 public:
  sr::Ref<sr::Entity> celebration;

  void OnEnable() override;

  static void Reflect(sr::TypeBuilder<ProgressKeeper>& b);

 private:
  void KeepWin();
};
