/*
 * Registers the five effect references by name for the reflection system; the holder itself starts
 * and stops none of them.
 */
#include "game/ui/effects_holder.h"

#include "platform/scene/field_codecs.h"

void EffectsHolder::Reflect(sr::TypeBuilder<EffectsHolder>& b) {
  b.Field("confettiVFX", &EffectsHolder::confettiVFX)
      .Field("fireworkVFX", &EffectsHolder::fireworkVFX)
      .Field("stimulText", &EffectsHolder::stimulText)
      .Field("warpVFX", &EffectsHolder::warpVFX)
      .Field("calmConfettiVFX", &EffectsHolder::calmConfettiVFX);
}
