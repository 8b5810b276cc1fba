/*
 * Lets the game pulse the phone through the browser's navigator.vibrate; Open checks that the
 * function exists before it hands out a device, so Pulse calls it unguarded.
 */
#include "app/web_haptic_device.h"

#include <emscripten.h>

namespace sr {

namespace {
// clang-format off
EM_JS(int, BrowserCanVibrate, (), {
  return typeof navigator.vibrate === 'function' ? 1 : 0;
});
EM_JS(void, VibrateFor, (int milliseconds), {
  navigator.vibrate(milliseconds);
});
// clang-format on
}  // namespace

std::unique_ptr<WebHapticDevice> WebHapticDevice::Open() {
  if (!BrowserCanVibrate()) return nullptr;
  // std::make_unique cannot reach the private constructor.
  return std::unique_ptr<WebHapticDevice>(new WebHapticDevice());
}

void WebHapticDevice::Pulse(int milliseconds) { VibrateFor(milliseconds); }

}  // namespace sr
