#pragma once
#include <filesystem>
#include <system_error>

namespace sr {

// Moves a damaged file out of the way, to "<file>.corrupt-<unix time>" ("-2", "-3", ... appended when that
// name is taken). An earlier copy is never replaced: it may be the one someone wants back. Returns the copy's
// name, or an empty path with `ec` set.
std::filesystem::path MoveToCorruptCopy(const std::filesystem::path& file, std::error_code& ec);

// Renames `from` to `to` unless `to` exists; false with `ec` set (file_exists when it does).
bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                            std::error_code& ec);

// The same for a filesystem that cannot refuse to replace (the browser's in-memory one among them): it looks
// first, which leaves a narrow race with another writer.
bool RenameCheckingFirst(const std::filesystem::path& from, const std::filesystem::path& to,
                         std::error_code& ec);

}  // namespace sr
