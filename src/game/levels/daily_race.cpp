/*
 * Converts between calendar dates and day counts without any time zone or locale. ParseDate checks
 * the text strictly before it calls DaysFromCivil, and DateText runs the same arithmetic
 * backwards, so a parsed date gives its own text again.
 */
#include "game/levels/daily_race.h"

#include <charconv>
#include <chrono>
#include <cstdio>

namespace sr {

namespace {

// Howard Hinnant's days-from-civil: whole-number arithmetic over the proleptic Gregorian calendar.
int DaysFromCivil(int y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the count from 0000-03-01 to 1970-01-01. For 1970-01-01 itself y is 1969, era 4, yoe
  // 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int>(doe) - 719468;
}

// The caller must have checked that the text reaches from + count. The end test refuses a field
// with fewer digits, such as "1x", and the sign test refuses "-123" as a year.
bool Digits(const std::string& text, size_t from, size_t count, int& value) {
  const char* first = text.data() + from;
  const auto [end, error] = std::from_chars(first, first + count, value);
  return error == std::errc() && end == first + count && first[0] != '-' && first[0] != '+';
}

}  // namespace

std::optional<int> DailyRace::ParseDate(const std::string& text) {
  int y = 0, m = 0, d = 0;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !Digits(text, 0, 4, y) ||
      !Digits(text, 5, 2, m) || !Digits(text, 8, 2, d) || m < 1 || m > 12 || d < 1)
    return std::nullopt;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // The bool adds one day to February in a leap year.
  if (d > kDays[m - 1] + (m == 2 && leap)) return std::nullopt;
  return DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
}

std::string DailyRace::DateText(int day) {
  // Civil-from-days, the inverse of the above.
  const int z = day + 719468;
  // Division truncates towards zero, so a negative count is shifted first to round down to its
  // era.
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // Undoes the March start: January and February go back to the following calendar year.
  const int y = static_cast<int>(yoe) + era * 400 + (m <= 2);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", y, m, d);
  return text;
}

int DailyRace::TodayUtc() {
  const auto now = std::chrono::system_clock::now();
  return static_cast<int>(std::chrono::floor<std::chrono::days>(now).time_since_epoch().count());
}

}  // namespace sr
