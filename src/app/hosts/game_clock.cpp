#include "app/hosts/game_clock.h"

#include <algorithm>

namespace sr {

void GameClock::AddRealTime(double seconds) {
  if (!(seconds > 0.0)) return;  // a clock that went back, or NaN
  if (seconds > kMaxCatchUpSeconds) {
    ++stallsDropped_;
    seconds = kStepSeconds;
  }
  // Never owe more than the catch-up bound, however the frames add up.
  owed_ = std::min(owed_ + seconds, kMaxCatchUpSeconds);
}

bool GameClock::TakeStep(double dt) {
  if (owed_ + kEarlySeconds < dt) return false;
  owed_ -= dt;
  return true;
}

}  // namespace sr
