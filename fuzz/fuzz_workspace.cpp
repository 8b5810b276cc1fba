/*
 * Constructing the workspace registers the game's components and copies the assets into a
 * temporary folder; later writes and restores change only that copy, and static destruction
 * removes it.
 */
#include "fuzz_workspace.h"

#include <unistd.h>

#include <fstream>

#include "game/game_components.h"
#include "platform/scene/type_registry.h"

namespace fuzz {

namespace fs = std::filesystem;

FuzzWorkspace& FuzzWorkspace::Get() {
  static FuzzWorkspace workspace;
  return workspace;
}

FuzzWorkspace::FuzzWorkspace() {
  RegisterGameComponents(sr::TypeRegistry::Instance());
  root_ = fs::temp_directory_path() / ("stickrail-fuzz-" + std::to_string(getpid()));
  // Clears what an earlier process with the same pid left, since copying onto existing files would
  // fail.
  fs::remove_all(root_);
  assetDir_ = root_ / "assets";
  dataDir_ = root_ / "data";
  fs::create_directories(root_);
  fs::copy(STICKRAIL_ASSET_DIR, assetDir_, fs::copy_options::recursive);
  fs::create_directories(dataDir_);
}

FuzzWorkspace::~FuzzWorkspace() {
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void FuzzWorkspace::WriteAsset(const std::string& relative, const std::uint8_t* data,
                               std::size_t size) const {
  const fs::path path = assetDir_ / relative;
  fs::create_directories(path.parent_path());
  // The temporary stream closes at the end of the statement, so the bytes are flushed before the
  // caller loads the file.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void FuzzWorkspace::RestoreAsset(const std::string& relative) const {
  fs::copy_file(fs::path(STICKRAIL_ASSET_DIR) / relative, assetDir_ / relative,
                fs::copy_options::overwrite_existing);
}

void FuzzWorkspace::ClearData() const {
  // With the error code, a folder that can't be opened iterates as empty.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dataDir_, ec)) fs::remove_all(entry.path(), ec);
}

}  // namespace fuzz
