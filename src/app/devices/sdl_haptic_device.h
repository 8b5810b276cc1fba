#pragma once
#include <SDL.h>

#include <memory>

#include "platform/haptics/haptic_device.h"

namespace sr {

// The phone's vibration motor (or a rumbling game pad) through SDL's haptic device.
class SdlHapticDevice : public HapticDevice {
 public:
  // None when nothing can vibrate, as on most desktops.
  static std::unique_ptr<SdlHapticDevice> Open();
  ~SdlHapticDevice() override;
  SdlHapticDevice(const SdlHapticDevice&) = delete;
  SdlHapticDevice& operator=(const SdlHapticDevice&) = delete;

  void Pulse(int milliseconds) override;

 private:
  explicit SdlHapticDevice(SDL_Haptic* haptic) : haptic_(haptic) {}
  SDL_Haptic* haptic_;
};

}  // namespace sr
