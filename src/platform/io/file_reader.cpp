#include "io/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sr {
namespace {

// Why a file of this type cannot be read as one, or null for a plain file.
const char* NotAFile(mode_t mode) {
  if (S_ISREG(mode)) return nullptr;
  if (S_ISDIR(mode)) return "is a directory, not a file";
  if (S_ISFIFO(mode)) return "is a FIFO, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  return "is not a plain file";
}

std::string TooLarge(std::size_t maxBytes) {
  return "is larger than the limit of " + std::to_string(maxBytes) + " bytes";
}

FileReader::Result Refuse(std::string reason) {
  FileReader::Result r;
  r.status = FileReader::Status::Refused;
  r.reason = std::move(reason);
  return r;
}

// Closes the descriptor on every path out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

FileReader::Result FileReader::Read(const std::filesystem::path& path, std::size_t maxBytes) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      Result missing;
      missing.status = Status::Missing;
      missing.reason = "does not exist";
      return missing;
    }
    return Refuse(std::string("cannot be read: ") + std::strerror(errno));
  }
  if (const char* why = NotAFile(info.st_mode)) return Refuse(why);
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) return Refuse(TooLarge(maxBytes));

  // Non-blocking, so that a FIFO swapped in after the check cannot hold the open; the descriptor is
  // checked again because the path may now name something else.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (file.fd < 0) return Refuse(std::string("cannot be read: ") + std::strerror(errno));
  if (::fstat(file.fd, &info) != 0) return Refuse(std::string("cannot be read: ") + std::strerror(errno));
  if (const char* why = NotAFile(info.st_mode)) return Refuse(why);
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) return Refuse(TooLarge(maxBytes));

  Result result;
  result.text.resize(static_cast<std::size_t>(info.st_size));
  std::size_t used = 0;
  for (;;) {
    // One byte beyond the limit is room enough to notice a file that grew while being read.
    if (used == result.text.size()) {
      if (used > maxBytes) return Refuse(TooLarge(maxBytes));
      result.text.resize(std::min(maxBytes + 1, std::max<std::size_t>(used * 2, 4096)));
    }
    const ssize_t n = ::read(file.fd, result.text.data() + used, result.text.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Refuse(std::string("cannot be read: ") + std::strerror(errno));
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  if (used > maxBytes) return Refuse(TooLarge(maxBytes));
  result.text.resize(used);
  result.status = Status::Ok;
  return result;
}

std::string FileReader::Describe(const std::filesystem::path& path, const Result& result) {
  return path.string() + " " + result.reason;
}

}  // namespace sr
