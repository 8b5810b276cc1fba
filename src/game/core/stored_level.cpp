/*
 * Turns two preference keys, the level to play and the finished mark, into the level to load next
 * and the highest one open. LevelAfter alone decides where the cycle wraps; StoreLevelAfter is the
 * only writer, so asking about a level played out of turn changes nothing.
 */
#include "game/core/stored_level.h"

#include <string>

#include "game/core/game_constants.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"

int StoredLevel(const sr::PrefsStore* prefs, int levelCount) {
  if (!prefs || !prefs->HasKey(GameConstants::PrefsCurrentLevel)) return 1;
  const int level = prefs->GetInt(GameConstants::PrefsCurrentLevel);
  if (level >= 1 && level <= levelCount) return level;
  sr::Log::Warning("Stored level " + std::to_string(level) + " is outside 1.." + std::to_string(levelCount) +
                   "; playing level 1");
  return 1;
}

int LevelAfter(int level, int levelCount) { return level + 1 > levelCount ? 1 : level + 1; }

int StoreLevelAfter(sr::PrefsStore* prefs, int level, int levelCount) {
  const int next = LevelAfter(level, levelCount);
  // Of 10 levels, level 10 gives next 1, a wrap; level 4 gives 5. With a single level next equals
  // `level`, hence <= and not <.
  const bool wrapped = next <= level;
  if (prefs) {
    if (wrapped) prefs->SetInt(GameConstants::PrefsFinished, 1);
    prefs->SetInt(GameConstants::PrefsCurrentLevel, next);
  }
  return next;
}

int ReachedLevel(const sr::PrefsStore* prefs, int levelCount) {
  if (prefs && prefs->HasKey(GameConstants::PrefsFinished)) return levelCount;
  return StoredLevel(prefs, levelCount);
}

int NextLevelOutOfTurn(const sr::PrefsStore* prefs, int level, int levelCount) {
  const int next = LevelAfter(level, levelCount);
  // Once every level has been won, every one is open and the levels cycle.
  if (prefs && prefs->HasKey(GameConstants::PrefsFinished)) return next;
  // With level 5 reached, level 3 gives 4, while level 5 gives 6, which is past it, so 5 is
  // returned. `next > level` refuses the wrap to level 1.
  return next > level && next <= ReachedLevel(prefs, levelCount) ? next : StoredLevel(prefs, levelCount);
}
