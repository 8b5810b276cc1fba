#pragma once
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

// Which difficulty rules --validate holds the level to: all of them (held), or, for a layout that is still
// being reworked (draft), the same rules reported where the level falls short without failing it. The game
// itself never reads it; a level without one is held.
class LevelDifficulty : public sr::Component {
 public:
  enum class Rules { Held, Draft };
  Rules rules = Rules::Held;

  static void Reflect(sr::TypeBuilder<LevelDifficulty>& b);
};

SR_ENUM_NAMES(LevelDifficulty::Rules, "held", "draft")
