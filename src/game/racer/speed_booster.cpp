/*
 * Raises the boost as the racer's multiplier on entry and a plain one on exit, so leaving does not
 * bring back whatever multiplier held before.
 */
#include "game/racer/speed_booster.h"

#include "game/racer/stickman_events.h"
#include "platform/scene/field_codecs.h"

void SpeedBooster::Play(StickmanEvents& stickmanEvents) { stickmanEvents.OnMultiplySpeed.Raise(speedBoost); }

void SpeedBooster::Stop(StickmanEvents& stickmanEvents) { stickmanEvents.OnMultiplySpeed.Raise(1.0f); }

void SpeedBooster::Reflect(sr::TypeBuilder<SpeedBooster>& b) {
  b.Field("speedBoost", &SpeedBooster::speedBoost);
}
