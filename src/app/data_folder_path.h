#pragma once
#include <cstddef>
#include <string>

#include "platform/core/status.h"

namespace sr {

// The longest full path of a data folder (links followed) in which every store can keep its files: the
// analytics store's limit, the tightest of them.
std::size_t MaxDataFolderPathLength();

// Refuses a data folder whose full path is longer than that, before anything is read or written there: a
// game that cannot keep its events would lose them behind a warning.
Status CheckDataFolderPath(const std::string& dir);

}  // namespace sr
