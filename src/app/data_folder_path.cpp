#include "app/data_folder_path.h"

#include <limits.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/analytics/analytics_kit.h"

namespace sr {
namespace {

// Room for the longest name the stores give a file in the folder ("analytics.db.corrupt-<time>-<n>-wal").
constexpr std::size_t kLongestFileName = 64;

}  // namespace

std::size_t MaxDataFolderPathLength() {
  return std::min<std::size_t>(AnalyticsKit::MaxDataDirLength(), PATH_MAX - 1 - kLongestFileName);
}

Status CheckDataFolderPath(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path full = fs::absolute(dir, ec);
  if (ec) return Status::Ok();  // no working folder: the stores say what they cannot reach
  // The stores reach it through the links in its path: a short link can lead to a long folder.
  const fs::path resolved = fs::weakly_canonical(full, ec);
  const std::size_t length = std::max(full.native().size(), ec ? 0 : resolved.native().size());
  const std::size_t limit = MaxDataFolderPathLength();
  if (length <= limit) return Status::Ok();
  return Status::Error("the data folder " + dir + " has a full path of " + std::to_string(length) +
                       " characters; the game keeps its data only in a folder of at most " +
                       std::to_string(limit) + " (choose another with --data-dir)");
}

}  // namespace sr
