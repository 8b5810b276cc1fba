#pragma once

namespace sr {
class PrefsStore;
}

// The level to play as the preference store has it: 1 when nothing is stored (or there is no store). A stored
// level outside 1..levelCount (a build with fewer levels, a hand-edited file) would ask for a scene that does
// not exist, so it also falls back to 1, with a warning.
int StoredLevel(const sr::PrefsStore* prefs, int levelCount);

// The level that follows `level`: the first again after the last.
int LevelAfter(int level, int levelCount);

// Stores the level that follows `level` as the one to play (the first again after the last, which also marks
// the game "Finished") and returns it. Without a store nothing is kept and the level is still returned.
int StoreLevelAfter(sr::PrefsStore* prefs, int level, int levelCount);

// The highest level the player may choose (on the level map): the stored level, or every level once the game
// has been "Finished".
int ReachedLevel(const sr::PrefsStore* prefs, int levelCount);

// The level to play after `level` when it was played out of turn (chosen on the level map below the level
// reached): the next one while that is not past the level reached, otherwise the level reached. Nothing is
// stored: the level reached is neither lowered nor skipped ahead.
int NextLevelOutOfTurn(const sr::PrefsStore* prefs, int level, int levelCount);
