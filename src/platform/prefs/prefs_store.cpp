#include "platform/prefs/prefs_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "platform/io/file_reader.h"
#include "platform/io/load_limits.h"
#include "platform/os/corrupt_copy.h"

namespace sr {
namespace {

using Json = nlohmann::json;

bool FitsInt(const Json& value) {
  constexpr auto kMin = std::numeric_limits<int>::min();
  constexpr auto kMax = std::numeric_limits<int>::max();
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax);
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    return number >= kMin && number <= kMax;
  }
  return false;
}

// JSON text must be UTF-8; a key that is not cannot be written.
bool IsStorableKey(const std::string& key) {
  try {
    (void)Json(key).dump();
    return true;
  } catch (const Json::type_error&) {
    return false;
  }
}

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

}  // namespace

PrefsStore::PrefsStore(std::filesystem::path file, WarningSink warn, Access access)
    : file_(std::move(file)), warn_(std::move(warn)), access_(access) {
  // The leftovers may be the owner's saves in progress.
  if (!IsReadOnly()) RemoveLeftoverTemporaries();
  Load();
}

bool PrefsStore::HasKey(const std::string& key) const { return values_.contains(key); }

int PrefsStore::GetInt(const std::string& key, int fallback) const {
  const auto found = values_.find(key);
  return found == values_.end() ? fallback : found->second;
}

Status PrefsStore::SetInt(const std::string& key, int value) {
  values_[key] = value;
  return Save();
}

Status PrefsStore::DeleteKey(const std::string& key) {
  values_.erase(key);
  return Save();
}

Status PrefsStore::DeleteAll() {
  values_.clear();
  return Save();
}

void PrefsStore::RemoveLeftoverTemporaries() {
  // A save killed before its rename leaves its temporary file behind. A save still running in another game
  // holds a lock on its own, so only the dead ones are removed.
  const std::filesystem::path dir =
      file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
  const std::string prefix = file_.filename().string() + ".tmp-";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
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

void PrefsStore::Load() {
  // A directory, FIFO or device in the file's place is refused without being read, and goes aside like
  // any other file that cannot be used.
  const Result<std::string> file = FileReader::Read(file_, load_limits::kMaxPrefsFileBytes);
  if (file.GetStatus().IsNotFound()) return;  // first run
  if (!file) return MoveAside(file.Message());
  const std::string& text = file.Value();

  const Json document = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return MoveAside("is not valid JSON");
  if (!document.is_object()) return MoveAside("is not a JSON object");
  for (const auto& [key, value] : document.items()) {
    if (!FitsInt(value)) return MoveAside("holds a value that is not a 32-bit integer");
  }
  for (const auto& [key, value] : document.items()) values_[key] = value.get<int>();
}

void PrefsStore::MoveAside(const std::string& reason) {
  values_.clear();
  if (IsReadOnly()) {
    Warn("prefs: " + file_.string() + " " + reason +
         "; left for the copy of the game that owns it; starting empty");
    return;
  }
  std::error_code ec;
  const std::filesystem::path aside = MoveToCorruptCopy(file_, ec);
  if (aside.empty())
    Warn("prefs: " + file_.string() + " " + reason + " and cannot be moved aside (" + ec.message() +
         "); starting empty");
  else
    Warn("prefs: " + file_.string() + " " + reason + "; moved to " + aside.string() + "; starting empty");
}

Status PrefsStore::Save() {
  // The game said so once as it started; a warning at every change would tell nothing new.
  if (IsReadOnly())
    return Status::Error(file_.string() + " is read-only for this run; the change is kept until it ends");
  Json document = Json::object();
  bool skipped = false;
  for (const auto& [key, value] : values_) {
    if (IsStorableKey(key))
      document[key] = value;
    else
      skipped = true;
  }
  if (skipped) Warn("prefs: keys that are not valid UTF-8 are kept for this session only");
  const std::string text = document.dump(2) + "\n";

  const std::filesystem::path dir =
      file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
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

Status PrefsStore::SaveFailed(const std::string& reason) {
  Warn("prefs: " + reason + "; changes are not saved");
  return Status::Error(reason);
}

void PrefsStore::Warn(const std::string& message) const {
  if (warn_) warn_(message);
}

}  // namespace sr
