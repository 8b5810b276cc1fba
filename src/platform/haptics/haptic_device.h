#pragma once

namespace sr {

// What makes the phone shake: SDL's haptic device on the desktop host, navigator.vibrate in the browser,
// nothing headless.
class HapticDevice {
 public:
  virtual ~HapticDevice() = default;
  virtual void Pulse(int milliseconds) = 0;
};

}  // namespace sr
