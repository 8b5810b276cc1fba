/*
 * Tries one fixed temp folder per effective user, so later runs find the same data, and falls back
 * to a uniquely named folder when that one fails the check.
 */
#include "app/session/private_temp_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <vector>

namespace sr {
namespace {

bool IsPrivateFolderOfMine(const std::string& path) {
  // lstat judges a symbolic link itself, so a link fails S_ISDIR even when it leads to a proper
  // folder. Mode 0700 passes; 0750 does not.
  struct stat folder {};
  return ::lstat(path.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode) && folder.st_uid == ::geteuid() &&
         (folder.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

}  // namespace

std::string PrivateTempDataDir() {
  std::error_code ec;
  std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (ec) temp = "/tmp";
  std::string dir = (temp / ("stickrail-" + std::to_string(::geteuid()))).string();
  (void)::mkdir(dir.c_str(), 0700);
  // This check decides, not mkdir's result, since mkdir also fails when an earlier run left the
  // folder.
  if (!IsPrivateFolderOfMine(dir)) {
    std::string pattern = (temp / "stickrail-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // Created 0700 by mkdtemp; if even that fails, the stores report their own write failures.
    dir = ::mkdtemp(name.data()) ? name.data() : pattern;
  }
  std::cerr << "stickrail: the per-user data folder cannot be made; this run keeps its data in " << dir
            << "\n";
  return dir;
}

}  // namespace sr
