/*
 * Keeps one best time per day in a preferences store, with the day's date text as the key and
 * whole milliseconds as the value. Offer reads the old time through Best and writes only a faster
 * one, and both build the key with DailyRace::DateText, so they meet on the same entry.
 */
#include "game/levels/daily_best_file.h"

#include <cmath>
#include <limits>

#include "game/levels/daily_race.h"
#include "platform/log/log.h"

namespace sr {

DailyBestFile::DailyBestFile(const std::filesystem::path& file, PrefsStore::Access access)
    : store_(
          file, [](const std::string& text) { Log::Warning(text); }, access) {}

std::unique_ptr<DailyBestFile> DailyBestFile::Beside(const PrefsStore& prefs) {
  return std::make_unique<DailyBestFile>(
      prefs.Path().parent_path() / kFileName,
      prefs.IsReadOnly() ? PrefsStore::Access::ReadOnly : PrefsStore::Access::ReadWrite);
}

std::optional<double> DailyBestFile::Best(int day) const {
  const std::string key = DailyRace::DateText(day);
  if (!store_.HasKey(key)) return std::nullopt;
  const int ms = store_.GetInt(key);
  // A hand-edited file's zero or less is no time anyone raced.
  if (ms <= 0) return std::nullopt;
  return ms / 1000.0;
}

Status DailyBestFile::Offer(int day, double seconds) {
  // Written as a negation so that NaN is refused too; the upper limit, about 2147483 s, keeps the
  // milliseconds within an int.
  if (!(seconds > 0) || seconds * 1000.0 >= static_cast<double>(std::numeric_limits<int>::max()))
    return Status::Error("a race time of " + std::to_string(seconds) + " s is not kept");
  const int ms = static_cast<int>(std::lround(seconds * 1000.0));
  // Compared in milliseconds, as stored: 61.2342 s against a stored 61234 is a tie, and nothing is
  // written.
  if (const std::optional<double> best = Best(day); best && std::lround(*best * 1000.0) <= ms)
    return Status::Ok();
  return store_.SetInt(DailyRace::DateText(day), ms);
}

}  // namespace sr
