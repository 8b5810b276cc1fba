#pragma once
#include <string>

namespace sr {
class PrefsStore;
}

// The player's switches, kept in the preference store as 1 (on) or 0 (off). A missing key is on, so a file
// written before there were settings plays as it always did. The sound, the music, the vibration and the
// renderer read the same keys.
class GameSettings {
 public:
  static constexpr const char* SoundOn = "soundOn";
  static constexpr const char* MusicOn = "musicOn";
  static constexpr const char* VibrationOn = "vibrationOn";
  static constexpr const char* AntiAliasing = "antiAliasing";
  // "Share anonymous statistics": off keeps the analytics events on the device.
  static constexpr const char* ShareStatistics = "shareStatistics";

  static bool IsOn(const sr::PrefsStore* prefs, const std::string& key);
  static void Set(sr::PrefsStore* prefs, const std::string& key, bool on);
};
