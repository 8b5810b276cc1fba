#include "platform/prefs/prefs_store.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/io/load_limits.h"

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

}  // namespace

PrefsStore::PrefsStore(std::filesystem::path file, WarningSink warn, Access access)
    : file_(std::move(file), "prefs", std::move(warn), access == Access::ReadOnly) {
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

void PrefsStore::Load() {
  // A directory, FIFO or device in the file's place is refused without being read, and goes aside like
  // any other file that cannot be used.
  const Result<std::string> file = file_.Read(load_limits::kMaxPrefsFileBytes);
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
  file_.MoveAside(reason);
}

Status PrefsStore::Save() {
  // The store's own message when read-only: the game said so once as it started.
  if (IsReadOnly()) return file_.Write("");
  Json document = Json::object();
  bool skipped = false;
  for (const auto& [key, value] : values_) {
    if (IsStorableKey(key))
      document[key] = value;
    else
      skipped = true;
  }
  if (skipped) Warn("prefs: keys that are not valid UTF-8 are kept for this session only");
  return file_.Write(document.dump(2) + "\n");
}

void PrefsStore::Warn(const std::string& message) const { file_.Warn(message); }

}  // namespace sr
