#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/status.h"

namespace sr {

// One small file the game keeps for the player in the data folder (the preferences, the records): read
// whole within a size limit, replaced atomically at each save (a crash leaves the old file or the new one,
// never half of one), and moved aside with a warning when it cannot be used. Read-only, it belongs to
// another copy of the game: it is read and never written, removed or moved.
class StoredFile {
 public:
  using WarningSink = std::function<void(const std::string&)>;
  using SaveListener = std::function<void()>;

  // `label` starts each warning ("prefs", "records").
  StoredFile(std::filesystem::path file, std::string label, WarningSink warn, bool readOnly);

  // The text, a NotFound status when there is no file yet, or why it cannot be read.
  Result<std::string> Read(std::size_t maxBytes) const;
  // Sets an unusable file aside ("<file>.corrupt-<unix time>"), saying why; the caller starts empty.
  void MoveAside(const std::string& reason);
  // Replaces the file with `text`; the status says whether the file now holds it.
  Status Write(const std::string& text);
  void Warn(const std::string& message) const;

  const std::filesystem::path& Path() const { return file_; }
  bool IsReadOnly() const { return readOnly_; }
  // Hears each save once the file holds it (the browser copies the file somewhere durable).
  void SetSaveListener(SaveListener listener) { saved_ = std::move(listener); }

 private:
  void RemoveLeftoverTemporaries();
  Status SaveFailed(const std::string& reason);

  std::filesystem::path file_;
  std::string label_;
  WarningSink warn_;
  bool readOnly_;
  SaveListener saved_;
};

}  // namespace sr
