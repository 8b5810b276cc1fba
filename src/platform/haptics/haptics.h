#pragma once

#include "platform/haptics/haptic_device.h"

namespace sr {

// The game's vibration: every pulse is noted in the debug log, so a run without a motor still shows it,
// and goes to the device when there is one.
class Haptics {
 public:
  void SetDevice(HapticDevice* device) { device_ = device; }
  void Vibrate(int milliseconds);

 private:
  HapticDevice* device_ = nullptr;
};

}  // namespace sr
