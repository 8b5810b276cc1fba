/*
 * Binds a level's sky, light and fog settings to their text names, with range checks on the two
 * fog distances.
 */
#include "platform/appearance/level_theme.h"

#include "platform/scene/field_codecs.h"

void sr::LevelTheme::Reflect(TypeBuilder<LevelTheme>& b) {
  // A check returns null to accept a value and a message to refuse it: 0 passes for fogStart but
  // not for fogEnd, and NaN fails both comparisons.
  b.Field("skyZenith", &LevelTheme::skyZenith)
      .Field("skyHorizon", &LevelTheme::skyHorizon)
      .Field("skyBelowHorizon", &LevelTheme::skyBelowHorizon)
      .Field("sunColour", &LevelTheme::sunColour)
      .Field("sunGlow", &LevelTheme::sunGlow)
      .Field("cloudColour", &LevelTheme::cloudColour)
      .Field("skyAmbient", &LevelTheme::skyAmbient)
      .Field("groundAmbient", &LevelTheme::groundAmbient)
      .Field("groundColour", &LevelTheme::groundColour)
      .Field("fogStart", &LevelTheme::fogStart,
             [](const float& v) { return v >= 0.0f ? nullptr : "the fog starts at 0 or further"; })
      .Field("fogEnd", &LevelTheme::fogEnd,
             [](const float& v) { return v > 0.0f ? nullptr : "the fog ends further than 0"; });
}
