#include "platform/os/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

namespace sr {

DataFolderLock DataFolderLock::Acquire(const std::filesystem::path& folder, std::chrono::milliseconds wait) {
  DataFolderLock lock;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    lock.problem_ = "cannot create " + folder.string() + ": " + ec.message();
    return lock;
  }
  const std::filesystem::path file = folder / kFileName;
  // Never through a link left in its place, and never waiting on a FIFO there.
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
  // In a folder that cannot be written a lock file already there still takes a lock.
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(file.c_str(), O_RDONLY | kFlags);
  if (fd < 0) {
    lock.problem_ = "cannot open " + file.string() + ": " + std::strerror(errno);
    return lock;
  }

  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + wait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      lock.fd_ = fd;
      lock.state_ = State::Held;
      return lock;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      lock.problem_ = "cannot lock " + file.string() + ": " + std::strerror(errno);
      break;
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      lock.state_ = State::HeldElsewhere;
      break;
    }
    std::this_thread::sleep_for(std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(20)));
  }
  ::close(fd);
  return lock;
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept { *this = std::move(other); }

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    state_ = std::exchange(other.state_, State::Unavailable);
    problem_ = std::move(other.problem_);
  }
  return *this;
}

DataFolderLock::~DataFolderLock() { Release(); }

void DataFolderLock::Release() {
  // Closing the only descriptor drops the lock; the file stays for the next game to lock.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace sr
