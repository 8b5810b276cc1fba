#pragma once
#include <memory>

#include "platform/haptics/haptic_device.h"

namespace sr {

// The phone's vibration motor in a browser, through navigator.vibrate. A phone's browser lets a page
// vibrate once the player has touched it, as they have by the time a race shakes.
class WebHapticDevice : public HapticDevice {
 public:
  // None where the browser has no navigator.vibrate (Safari, for one).
  static std::unique_ptr<WebHapticDevice> Open();

  void Pulse(int milliseconds) override;

 private:
  WebHapticDevice() = default;
};

}  // namespace sr
