#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/status.h"
#include "platform/io/stored_file.h"

// What the player has done on one level.
struct LevelRecord {
  double bestTime = 0;  // seconds from the start press to the finish of the fastest win; 0 before a win
  int bestPlace = 0;    // 1 for first; 0 before a win
  int stars = 0;        // the most stars of a win, 0 to 3
  int bestScore = 0;
  int plays = 0;  // races started
  int wins = 0;
};

// The player's records, kept in a file of their own beside the preferences (records.json): per level the
// best time, place, stars and score with the races played and won, and the coins earned with the looks
// bought for them. Saved whole, atomically, at each change; a file this game cannot use (damaged, cut
// short, from a newer version, or holding values no race can make) is moved aside with a warning and the
// records start empty, so a bad file never stops the game.
class RecordsBook {
 public:
  static constexpr int kVersion = 1;
  static constexpr std::size_t kMaxFileBytes = 1u << 20;
  // Beyond any level list the game will have; a number past it is a damaged file.
  static constexpr int kMaxLevel = 10000;
  static constexpr int kMaxCount = 1000000000;
  static constexpr double kMaxSeconds = 86400.0;
  static constexpr std::size_t kMaxLooks = 256;

  RecordsBook(std::filesystem::path file, sr::StoredFile::WarningSink warn, bool readOnly);

  // The level's record, or nullptr before its first race.
  const LevelRecord* Find(int level) const;
  LevelRecord& At(int level) { return levels_[level]; }
  int TotalStars() const;

  int Coins() const { return coins_; }
  void SetCoins(int coins) { coins_ = coins; }
  bool Owns(const std::string& look) const;
  void AddLook(const std::string& look);
  // The look worn in each slot ("paint", "cap", "trail"): a look's id, empty for the game's own.
  std::string Worn(const std::string& slot) const;
  void Wear(const std::string& slot, const std::string& look);

  // Writes the records as they are now; a read-only book keeps them for this run only.
  sr::Status Save();
  const std::filesystem::path& Path() const { return file_.Path(); }
  bool IsReadOnly() const { return file_.IsReadOnly(); }
  void SetSaveListener(sr::StoredFile::SaveListener listener) { file_.SetSaveListener(std::move(listener)); }

 private:
  void Load();
  // Empty, or why the text is not a records file this game can use.
  std::string Parse(const std::string& text);

  sr::StoredFile file_;
  std::map<int, LevelRecord> levels_;
  int coins_ = 0;
  std::vector<std::string> looks_;
  std::map<std::string, std::string> worn_;
};
