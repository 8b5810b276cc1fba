/*
 * Drops pulses of zero or less, then logs the rest before passing them to an optional device.
 */
#include "platform/haptics/haptics.h"

#include <cstdio>

#include "platform/log/log.h"

namespace sr {

void Haptics::Vibrate(int milliseconds) {
  if (milliseconds <= 0) return;
  char line[32];
  std::snprintf(line, sizeof line, "Vibrate %d ms", milliseconds);
  Log::Debug(line);
  if (device_) device_->Pulse(milliseconds);
}

}  // namespace sr
