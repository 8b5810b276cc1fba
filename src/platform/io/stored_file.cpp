#include "platform/io/stored_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/io/file_reader.h"
#include "platform/os/corrupt_copy.h"

namespace sr {
namespace {

bool WriteAll(int fd, const std::string& text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

void SyncDirectory(const std::filesystem::path& dir) {
  // Makes the rename itself durable; not every filesystem allows it, and the
  // new file is already in place, so a failure here is not worth a warning.
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

}  // namespace

StoredFile::StoredFile(std::filesystem::path file, std::string label, WarningSink warn, bool readOnly)
    : file_(std::move(file)), label_(std::move(label)), warn_(std::move(warn)), readOnly_(readOnly) {
  // The leftovers may be the owner's saves in progress.
  if (!readOnly_) RemoveLeftoverTemporaries();
}

Result<std::string> StoredFile::Read(std::size_t maxBytes) const {
  // A directory, FIFO or device in the file's place is refused without being read.
  return FileReader::Read(file_, maxBytes);
}

void StoredFile::RemoveLeftoverTemporaries() {
  // A save killed before its rename leaves its temporary file behind. A save still running in another game
  // holds a lock on its own, so only the dead ones are removed.
  const std::string prefix = file_.filename().string() + ".tmp-";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(FolderOf(file_), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(it->path().c_str());
    ::close(fd);
  }
}

void StoredFile::MoveAside(const std::string& reason) {
  if (readOnly_) {
    Warn(label_ + ": " + file_.string() + " " + reason +
         "; left for the copy of the game that owns it; starting empty");
    return;
  }
  std::error_code ec;
  const std::filesystem::path aside = MoveToCorruptCopy(file_, ec);
  if (aside.empty())
    Warn(label_ + ": " + file_.string() + " " + reason + " and cannot be moved aside (" + ec.message() +
         "); starting empty");
  else
    Warn(label_ + ": " + file_.string() + " " + reason + "; moved to " + aside.string() + "; starting empty");
}

Status StoredFile::Write(const std::string& text) {
  // The game said so once as it started; a warning at every change would tell nothing new.
  if (readOnly_)
    return Status::Error(file_.string() + " is read-only for this run; the change is kept until it ends");
  const std::filesystem::path dir = FolderOf(file_);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return SaveFailed("cannot create " + dir.string() + ": " + ec.message());

  // Write a sibling temporary file, make it durable, then rename it over the
  // old one: readers see the old file or the new one, never a partial write.
  std::string temp = file_.string() + ".tmp-XXXXXX";
  std::vector<char> pattern(temp.begin(), temp.end());
  pattern.push_back('\0');
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return SaveFailed("cannot write " + file_.string() + ": " + std::strerror(errno));
  temp = pattern.data();
  // Held until the rename, so that a game starting meanwhile does not take the file for a dead save's.
  (void)::flock(fd, LOCK_EX);

  int error = 0;
  if (!WriteAll(fd, text) || ::fsync(fd) != 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), file_.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  // The data is synced already, so closing cannot lose it.
  ::close(fd);
  if (error != 0) return SaveFailed("cannot write " + file_.string() + ": " + std::strerror(error));
  SyncDirectory(dir);
  if (saved_) saved_();
  return Status::Ok();
}

Status StoredFile::SaveFailed(const std::string& reason) {
  Warn(label_ + ": " + reason + "; changes are not saved");
  return Status::Error(reason);
}

void StoredFile::Warn(const std::string& message) const {
  if (warn_) warn_(message);
}

}  // namespace sr
