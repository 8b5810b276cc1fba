/*
 * Reads any nonzero value as on; without a store every switch is on and Set does nothing.
 */
#include "game/core/game_settings.h"

#include "platform/prefs/prefs_store.h"

bool GameSettings::IsOn(const sr::PrefsStore* prefs, const std::string& key) {
  return !prefs || prefs->GetInt(key, 1) != 0;
}

void GameSettings::Set(sr::PrefsStore* prefs, const std::string& key, bool on) {
  if (prefs) prefs->SetInt(key, on ? 1 : 0);
}
