#pragma once
#include <string>

#include "platform/core/status.h"

namespace sr {
class PrefsStore;
}

// Developer commands on the stored level, shared by the in-game dev menu and the command line.
// None of them touches "Finished".

// Whether `level` is one a developer may store: 1..levelCount.
bool IsStorableLevel(int level, int levelCount);
// Stores `level` as the level to play and says so ("Stored level 4"). Refuses, storing nothing, unless it is
// storable; fails too when the file cannot be written. The error's message says which.
sr::Result<std::string> SetLevelData(sr::PrefsStore& prefs, int level, int levelCount);
// Forgets the stored level, so the next run starts at level 1; an error when the file cannot be written.
sr::Status ResetLevelData(sr::PrefsStore& prefs);
// The same as ResetLevelData; kept under its own name for the level manager's command.
sr::Status CleanPrefs(sr::PrefsStore& prefs);
