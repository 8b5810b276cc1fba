/*
 * Checks and performs writes to the stored level, reporting through the returned status or result
 * without logging. The store is passed by reference, so callers must have one.
 */
#include "game/core/developer_commands.h"

#include "game/core/game_constants.h"
#include "platform/prefs/prefs_store.h"

bool IsStorableLevel(int level, int levelCount) { return level >= 1 && level <= levelCount; }

sr::Result<std::string> SetLevelData(sr::PrefsStore& prefs, int level, int levelCount) {
  // The range is checked before the store is touched, so a refusal keeps the old level. With a
  // count of 0 every level is refused.
  if (!IsStorableLevel(level, levelCount))
    return sr::Status::Error("Level " + std::to_string(level) + " is outside 1.." +
                             std::to_string(levelCount) + "; nothing stored");
  if (sr::Status saved = prefs.SetInt(GameConstants::PrefsCurrentLevel, level); !saved)
    return sr::Status::Error("Level " + std::to_string(level) + " is not stored: " + saved.Message());
  return "Stored level " + std::to_string(level);
}

sr::Status ResetLevelData(sr::PrefsStore& prefs) { return prefs.DeleteKey(GameConstants::PrefsCurrentLevel); }

sr::Status CleanPrefs(sr::PrefsStore& prefs) { return ResetLevelData(prefs); }
