#pragma once
// A private copy of the project's assets and a scratch data folder for one fuzzing process, so that
// an input can be written where the game would read it without touching the real files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzz {

class FuzzWorkspace {
 public:
  // The process's workspace, made on first use and removed at exit.
  static FuzzWorkspace& Get();

  const std::filesystem::path& AssetDir() const { return assetDir_; }
  const std::filesystem::path& DataDir() const { return dataDir_; }
  // Writes the input over a file of the asset copy (e.g. "scenes/fuzz.json").
  void WriteAsset(const std::string& relative, const std::uint8_t* data, std::size_t size) const;
  // Puts an asset file back as the project has it.
  void RestoreAsset(const std::string& relative) const;
  // Empties the data folder.
  void ClearData() const;

  ~FuzzWorkspace();

 private:
  FuzzWorkspace();
  std::filesystem::path root_;
  std::filesystem::path assetDir_;
  std::filesystem::path dataDir_;
};

}  // namespace fuzz
