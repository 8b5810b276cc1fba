#include "platform/io/file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace sr {

namespace {
Status CannotWrite() { return Status::Error(std::string("cannot be written: ") + std::strerror(errno)); }
}  // namespace

Status FileWriter::Write(const std::filesystem::path& path, std::string_view bytes) {
  // Opened without waiting, so that a FIFO nobody reads is an error instead of a hang; written blocking,
  // so that one with a reader takes everything.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd < 0) return CannotWrite();
  if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const Status failed = CannotWrite();
    ::close(fd);
    return failed;
  }
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;  // a write that takes nothing would loop for ever
      const Status failed = CannotWrite();
      ::close(fd);
      return failed;
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a write that did not land only when the file is closed.
  if (::close(fd) != 0) return CannotWrite();
  return Status::Ok();
}

}  // namespace sr
