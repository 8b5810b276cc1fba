#include "game/racer/speed_booster.h"

#include "game/racer/stickman_events.h"

SR_REGISTER_COMPONENT(SpeedBooster)

void SpeedBooster::Play(StickmanEvents& stickmanEvents) { stickmanEvents.OnMultiplySpeed.Raise(speedBoost); }

void SpeedBooster::Stop(StickmanEvents& stickmanEvents) { stickmanEvents.OnMultiplySpeed.Raise(1.0f); }
