#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace sr {

// Reads a whole file the game loads, refusing what is not a plain file (a directory, FIFO, socket or
// device, also behind a link) and anything larger than a stated limit, so that no file can block the
// game or fill its memory.
class FileReader {
 public:
  enum class Status { Ok, Missing, Refused };
  struct Result {
    Status status = Status::Refused;
    std::string text;    // the content when Ok
    std::string reason;  // why not, e.g. "is a directory, not a file"; empty when Ok
    bool Ok() const { return status == Status::Ok; }
  };

  static Result Read(const std::filesystem::path& path, std::size_t maxBytes);
  // "PATH REASON", for messages that name the file.
  static std::string Describe(const std::filesystem::path& path, const Result& result);
};

}  // namespace sr
