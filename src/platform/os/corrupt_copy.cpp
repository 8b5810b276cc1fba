/*
 * Gives a damaged file a free sibling name without overwriting another. MoveToCorruptCopy tries
 * names through RenameWithoutReplacing, which asks the kernel to refuse an existing target and
 * turns to RenameCheckingFirst where that is unsupported.
 */
#include "platform/os/corrupt_copy.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <ctime>
#include <string>

namespace sr {

bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                            std::error_code& ec) {
  ec.clear();
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL and ENOSYS mean the flag or the call is not supported here; other errors, a taken name
  // included, are final.
  if (errno != EINVAL && errno != ENOSYS) {
    ec.assign(errno, std::generic_category());
    return false;
  }
#endif
  return RenameCheckingFirst(from, to, ec);
}

bool RenameCheckingFirst(const std::filesystem::path& from, const std::filesystem::path& to,
                         std::error_code& ec) {
  // The standard libraries report a missing file as an error as well as by its type: missing is the one
  // answer that lets the rename go ahead.
  const std::filesystem::file_status target = std::filesystem::symlink_status(to, ec);
  // Links are not followed, so a dangling link also counts as taken.
  if (target.type() != std::filesystem::file_type::not_found) {
    if (!ec) ec = std::make_error_code(std::errc::file_exists);
    return false;
  }
  ec.clear();
  std::filesystem::rename(from, to, ec);
  return !ec;
}

std::filesystem::path MoveToCorruptCopy(const std::filesystem::path& file, std::error_code& ec) {
  const std::string stem = file.string() + ".corrupt-" + std::to_string(std::time(nullptr));
  std::filesystem::path aside = stem;
  // Tries the bare name, then "-2" to "-998"; running out leaves ec at file_exists.
  for (int n = 2; n < 1000; ++n) {
    if (RenameWithoutReplacing(file, aside, ec)) return aside;
    if (ec != std::errc::file_exists) return {};
    aside = stem + "-" + std::to_string(n);
  }
  return {};
}

}  // namespace sr
