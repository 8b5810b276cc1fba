#include "platform/io/file_reader.h"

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

Status Refuse(std::string reason) { return Status::Error(std::move(reason)); }

// Closes the descriptor on every path out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

Result<std::string> FileReader::Read(const std::filesystem::path& path, std::size_t maxBytes) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Status::NotFound("does not exist");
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

  std::string text;
  text.resize(static_cast<std::size_t>(info.st_size));
  std::size_t used = 0;
  for (;;) {
    // One byte beyond the limit is room enough to notice a file that grew while being read.
    if (used == text.size()) {
      if (used > maxBytes) return Refuse(TooLarge(maxBytes));
      text.resize(std::min(maxBytes + 1, std::max<std::size_t>(used * 2, 4096)));
    }
    const ssize_t n = ::read(file.fd, text.data() + used, text.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Refuse(std::string("cannot be read: ") + std::strerror(errno));
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  if (used > maxBytes) return Refuse(TooLarge(maxBytes));
  text.resize(used);
  return text;
}

std::string FileReader::Describe(const std::filesystem::path& path, const Status& failure) {
  return path.string() + " " + failure.Message();
}

}  // namespace sr
