#include "game/core/developer_commands.h"

#include "game/core/game_constants.h"
#include "prefs/prefs_store.h"

bool SetLevelData(sr::PrefsStore& prefs, int level, int levelCount, std::string& message) {
  if (level < 1 || level > levelCount) {
    message = "Level " + std::to_string(level) + " is outside 1.." + std::to_string(levelCount) + "; nothing stored";
    return false;
  }
  if (!prefs.SetInt(GameConstants::PrefsCurrentLevel, level)) {
    message = "Level " + std::to_string(level) + " is not stored: " + prefs.SaveError();
    return false;
  }
  message = "Stored level " + std::to_string(level);
  return true;
}

bool ResetLevelData(sr::PrefsStore& prefs) { return prefs.DeleteKey(GameConstants::PrefsCurrentLevel); }

bool CleanPrefs(sr::PrefsStore& prefs) { return ResetLevelData(prefs); }
