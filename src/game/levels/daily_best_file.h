#pragma once
#include <filesystem>
#include <memory>

#include "game/levels/daily_best.h"
#include "platform/prefs/prefs_store.h"

namespace sr {

// The daily bests in their own file beside prefs.json ("daily.json": the date as "2027-01-04" to the best
// time in milliseconds), written by the same store, atomically, as prefs.json is. It is read-only where the
// preferences are (another copy of the game holds the folder).
class DailyBestFile : public DailyBest {
 public:
  static constexpr const char* kFileName = "daily.json";

  DailyBestFile(const std::filesystem::path& file, PrefsStore::Access access);
  // Beside the given preferences, with their access.
  static std::unique_ptr<DailyBestFile> Beside(const PrefsStore& prefs);

  std::optional<double> Best(int day) const override;
  Status Offer(int day, double seconds) override;

 private:
  PrefsStore store_;
};

}  // namespace sr
