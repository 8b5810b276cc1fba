/*
 * Binds the name "rules" to the component's field for scene reflection.
 */
#include "game/levels/level_difficulty.h"

#include "platform/scene/field_codecs.h"

void LevelDifficulty::Reflect(sr::TypeBuilder<LevelDifficulty>& b) {
  b.Field("rules", &LevelDifficulty::rules);
}
