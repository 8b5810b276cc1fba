/*
 * Opens the first haptic device for rumble and plays pulses of one fixed strength on it.
 */
#include "app/devices/sdl_haptic_device.h"

namespace sr {

namespace {
constexpr float kStrength = 0.6f;
}  // namespace

std::unique_ptr<SdlHapticDevice> SdlHapticDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
  SDL_Haptic* haptic = SDL_NumHaptics() > 0 ? SDL_HapticOpen(0) : nullptr;
  if (haptic && SDL_HapticRumbleInit(haptic) == 0)
    return std::unique_ptr<SdlHapticDevice>(new SdlHapticDevice(haptic));
  // Reached with no device or with one that cannot rumble: what was opened is undone in reverse
  // order.
  if (haptic) SDL_HapticClose(haptic);
  SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  return nullptr;
}

SdlHapticDevice::~SdlHapticDevice() {
  SDL_HapticClose(haptic_);
  SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHapticDevice::Pulse(int milliseconds) {
  SDL_HapticRumblePlay(haptic_, kStrength, static_cast<Uint32>(milliseconds));
}

}  // namespace sr
