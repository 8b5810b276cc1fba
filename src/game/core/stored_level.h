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
