/*
 * Maps endless level numbers to difficulty and keeps the next one to play in the preferences.
 * Stored checks what it reads with IsEndless, so a bad value falls back to the first level.
 */
#include "game/levels/endless_levels.h"

#include <algorithm>
#include <string>

#include "game/core/game_constants.h"
#include "game/levels/daily_race.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"

namespace sr {

// The upper bound leaves out the daily race's scene number.
bool EndlessLevels::IsEndless(int level, int levelCount) {
  return level >= First(levelCount) && level < DailyRace::kScene;
}

// With 20 designed levels, level 25 gives 10 + (25 - 21) = 14, and level 31 onwards stays at 20.
int EndlessLevels::Difficulty(int level, int levelCount) {
  return std::clamp(kFirstDifficulty + (level - First(levelCount)), kFirstDifficulty, kTopDifficulty);
}

bool EndlessLevels::Unlocked(const PrefsStore* prefs) {
  return prefs && prefs->HasKey(GameConstants::PrefsFinished);
}

int EndlessLevels::Stored(const PrefsStore* prefs, int levelCount) {
  if (!prefs || !prefs->HasKey(kPrefsKey)) return First(levelCount);
  const int level = prefs->GetInt(kPrefsKey);
  if (IsEndless(level, levelCount)) return level;
  Log::Warning("Stored endless level " + std::to_string(level) + " is not an endless level; playing level " +
               std::to_string(First(levelCount)));
  return First(levelCount);
}

void EndlessLevels::StoreAfter(PrefsStore* prefs, int level) {
  if (prefs) prefs->SetInt(kPrefsKey, level + 1);
}

}  // namespace sr
