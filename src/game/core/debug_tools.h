#pragma once
#include "scene/component.h"
#include "scene/reflection.h"

// Developer menu commands on the stored level.
class DebugTools : public sr::Component {
 public:
  // The level that SetLevelData stores.
  int levelNumberToSet = 1;

  void ResetAll();
  void ResetLevelData();
  void SetLevelData();

  static void Reflect(sr::TypeBuilder<DebugTools>& b);
};
