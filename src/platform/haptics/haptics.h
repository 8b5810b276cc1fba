#pragma once

#include "platform/haptics/haptic_device.h"

namespace sr {

// The game's vibration: every pulse is noted in the debug log, so a run without a motor still shows it,
// and goes to the device when there is one.
class Haptics {
 public:
  void SetDevice(HapticDevice* device) { device_ = device; }
  void Vibrate(int milliseconds);
  // Whether this platform can vibrate at all; the settings offer the vibration switch only where it can.
  // A browser without navigator.vibrate cannot; unless a host says so it can, and the desktop keeps its
  // switch whether or not SDL found a motor.
  void SetSupported(bool supported) { supported_ = supported; }
  bool Supported() const { return supported_; }

 private:
  HapticDevice* device_ = nullptr;
  bool supported_ = true;
};

}  // namespace sr
