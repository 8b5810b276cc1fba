#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/core/status.h"

namespace sr {

// Reads a whole file the game loads, refusing what is not a plain file (a directory, FIFO, socket or
// device, also behind a link) and anything larger than a stated limit, so that no file can block the
// game or fill its memory.
class FileReader {
 public:
  // The content, or why not as a phrase that follows the path ("is a directory, not a file"); a path that
  // does not exist is a NotFound status ("does not exist").
  static Result<std::string> Read(const std::filesystem::path& path, std::size_t maxBytes);
  // "PATH REASON", for messages that name the file.
  static std::string Describe(const std::filesystem::path& path, const Status& failure);
};

}  // namespace sr
