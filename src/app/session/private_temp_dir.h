#pragma once
#include <string>

namespace sr {

// A data folder for when the per-user one cannot be made: "stickrail-<uid>" under the temp folder, used only
// if it is a real folder of this user's that nobody else can enter; otherwise a fresh one of its own. The
// temp folder is shared, so a name someone else made first (a link elsewhere, say) must not receive the
// player's files. Says on stderr where the data goes, since the temp folder does not keep it for long.
std::string PrivateTempDataDir();

}  // namespace sr
