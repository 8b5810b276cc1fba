#pragma once
#include <string>

namespace sr {
class PrefsStore;
}

// Developer commands on the stored level, shared by the in-game dev menu and the command line.
// None of them touches "Finished".

// Stores `level` as the level to play. Refuses (stores nothing, returns false) unless it lies in
// 1..levelCount, and returns false too when the file cannot be written; `message` says what happened either way.
bool SetLevelData(sr::PrefsStore& prefs, int level, int levelCount, std::string& message);
// Forgets the stored level, so the next run starts at level 1; false when the file cannot be written.
bool ResetLevelData(sr::PrefsStore& prefs);
// The same as ResetLevelData; kept under its own name for the level manager's command.
bool CleanPrefs(sr::PrefsStore& prefs);
