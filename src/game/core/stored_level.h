#pragma once

namespace sr {
class PrefsStore;
}

// The level to play as the preference store has it: 1 when nothing is stored (or there is no store). A stored
// level outside 1..levelCount (a build with fewer levels, a hand-edited file) would ask for a scene that does
// not exist, so it also falls back to 1, with a warning.
int StoredLevel(const sr::PrefsStore* prefs, int levelCount);
