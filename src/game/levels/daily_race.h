#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace sr {

// The daily race: one generated level a day, the same for every player, picked by the date in UTC.
class DailyRace {
 public:
  // A day is counted from 1970-01-01 (day 0), as the UTC clock counts it.
  // "2027-01-04" -> its day; none for anything else (the month and day must exist).
  static std::optional<int> ParseDate(const std::string& text);
  static std::string DateText(int day);
  static int TodayUtc();
  // The level's seed: the day, kept apart from the endless levels' numbers.
  static uint64_t Seed(int day) { return (uint64_t{1} << 40) + static_cast<uint64_t>(day); }
  static constexpr int kDifficulty = 12;
  // The build scene it plays as, past every endless level a player reaches.
  static constexpr int kScene = 1000000;
};

}  // namespace sr
