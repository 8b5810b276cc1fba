#pragma once
#include <filesystem>
#include <string_view>

#include "platform/core/status.h"

namespace sr {

// Writes a whole file the game makes on request (a screenshot), and says so when any of it did not reach
// the file: a full disk, a size limit or a failing close is an error, not a short file taken for done.
class FileWriter {
 public:
  // Ok, or why not as a phrase that follows the path ("cannot be written: No space left on device").
  static Status Write(const std::filesystem::path& path, std::string_view bytes);
};

}  // namespace sr
