#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/core/status.h"

namespace sr {

// The player's saved integers (current level, finished flags, ...), kept in a
// small JSON object file. Every change rewrites the file atomically, so a
// crash leaves either the old or the new file, never half of one. A file that
// cannot be used is moved aside and the store starts empty; problems are
// warnings, never exceptions, because losing a preference must not stop the game.
class PrefsStore {
 public:
  using WarningSink = std::function<void(const std::string&)>;
  using SaveListener = std::function<void()>;

  enum class Access {
    ReadWrite,
    // Another copy of the game owns the file: it is read once, and changes are kept for this run only. The
    // file is never written, removed or moved aside, not even when it cannot be used.
    ReadOnly,
  };

  PrefsStore(std::filesystem::path file, WarningSink warn, Access access = Access::ReadWrite);

  bool HasKey(const std::string& key) const;
  int GetInt(const std::string& key, int fallback = 0) const;
  // Each change is written at once; the status says whether the file now holds it, and why not (read-only,
  // it never does).
  Status SetInt(const std::string& key, int value);
  Status DeleteKey(const std::string& key);
  Status DeleteAll();

  const std::filesystem::path& Path() const { return file_; }
  bool IsReadOnly() const { return access_ == Access::ReadOnly; }
  // Hears each change once the file holds it: a host whose files are not durable by themselves (the
  // browser's) copies the file somewhere that is before the game goes on.
  void SetSaveListener(SaveListener listener) { saved_ = std::move(listener); }

 private:
  void RemoveLeftoverTemporaries();
  void Load();
  void MoveAside(const std::string& reason);
  Status Save();
  Status SaveFailed(const std::string& reason);
  void Warn(const std::string& message) const;

  std::filesystem::path file_;
  WarningSink warn_;
  Access access_;
  SaveListener saved_;
  std::map<std::string, int> values_;
};

}  // namespace sr
