/*
 * Reads the funnel's figures with three aggregate queries, run one after the other. Each answer
 * arrives as tab separated text, is split into rows and parsed strictly; the first query that
 * fails or answers in another shape ends the read, so a caller gets whole figures or an error. The
 * daily counts also pass through day numbers and back, which is how days without a start get their
 * zero.
 */
#include "collector/funnel_figures.h"

#include <sstream>

#include "collector/batch_validator.h"

namespace collector {
namespace {

// Empty fields are kept, so "3\t\t5" gives three columns and the callers' check of the column
// count holds. Empty lines give no row.
std::vector<std::vector<std::string>> TabSeparated(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    std::vector<std::string>& row = rows.emplace_back();
    std::size_t start = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', start);
      row.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
  }
  return rows;
}

// The whole text has to be a number: "12x" stops at 2 of 3 characters and is refused. Text without
// digits or out of range makes stoll throw, which also ends as false.
bool ToInt(const std::string& text, std::int64_t& out) {
  try {
    std::size_t used = 0;
    out = std::stoll(text, &used);
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

// Years are counted from 1 March, which puts the leap day last. Day 0 gives z 719468, era 4, year
// 369 of the era and day 306 of that year, so mp is 10: 1 January 1970.
std::string DayText(std::int64_t daysSince1970) {
  // Civil date from days (proleptic Gregorian).
  std::int64_t z = daysSince1970 + 719468;
  // Division truncates towards zero, so a negative z is shifted first to round down.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t dayOfEra = z - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t mp = (5 * dayOfYear + 2) / 153;
  const std::int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(year), static_cast<int>(month),
                static_cast<int>(day));
  return text;
}

bool DayNumber(const std::string& date, std::int64_t& days) {
  std::int64_t seconds = 0;
  int millis = 0;
  if (!BatchValidator::ParseTime(date + "T00:00:00.000Z", seconds, millis)) return false;
  days = seconds / 86400;
  return true;
}

}  // namespace

// Needs the days in ascending order, as the query sorts them. 30 January followed by 2 February
// gets 31 January and 1 February with 0 starts. A longer gap gets its first 365 days only, and a
// date that cannot be read is dropped.
std::vector<FunnelFigures::Day> FunnelFigures::FillDays(const std::vector<Day>& days) {
  std::vector<Day> filled;
  std::int64_t previous = 0;
  for (const Day& day : days) {
    std::int64_t number = 0;
    if (!DayNumber(day.date, number)) continue;
    // Bounded: a gap of years is not drawn as years of empty days.
    if (!filled.empty())
      for (std::int64_t missing = previous + 1; missing < number && missing - previous < 366; ++missing)
        filled.push_back({DayText(missing), 0});
    filled.push_back(day);
    previous = number;
  }
  return filled;
}

sr::Result<FunnelFigures> FunnelFigures::Query(const ClickHouseClient& clickhouse, const std::string& table) {
  FunnelFigures figures;
  // The inner query makes one row per session and level, so retries count once. A completion sent
  // with level 4 lands on level 3, beside that level's start; without a start it counts as
  // completed but not as stopped.
  const std::string perLevel =
      "SELECT lvl, countIf(didStart), countIf(didComplete), countIf(didStart AND NOT didComplete) FROM ("
      " SELECT session, if(event = 'level_complete', level - 1, level) AS lvl,"
      " max(event = 'level_started') AS didStart, max(event = 'level_complete') AS didComplete"
      " FROM " +
      table +
      " FINAL GROUP BY session, lvl)"
      " WHERE lvl >= 1 GROUP BY lvl ORDER BY lvl FORMAT TabSeparated";
  sr::Result<std::string> answer = clickhouse.Query(perLevel);
  if (!answer) return answer.GetStatus();
  for (const auto& row : TabSeparated(answer.Value())) {
    Level level;
    std::int64_t number = 0;
    if (row.size() != 4 || !ToInt(row[0], number) || !ToInt(row[1], level.started) ||
        !ToInt(row[2], level.completed) || !ToInt(row[3], level.stopped))
      return sr::Status::Error("ClickHouse's per-level answer is not what was asked for");
    level.level = static_cast<int>(number);
    figures.levels.push_back(level);
  }

  // This counts events, not sessions, so retries add up. A day without a start has no row here.
  answer =
      clickhouse.Query("SELECT toString(toDate(time)) AS day, count() FROM " + table +
                       " FINAL WHERE event = 'level_started' GROUP BY day ORDER BY day FORMAT TabSeparated");
  if (!answer) return answer.GetStatus();
  std::vector<Day> days;
  for (const auto& row : TabSeparated(answer.Value())) {
    Day day;
    if (row.size() != 2 || !ToInt(row[1], day.starts))
      return sr::Status::Error("ClickHouse's per-day answer is not what was asked for");
    day.date = row[0];
    days.push_back(day);
  }
  figures.days = FillDays(days);

  // Without GROUP BY an aggregate gives one row even for an empty table, so any other number of
  // rows is an error.
  answer =
      clickhouse.Query("SELECT uniqExact(session), count() FROM " + table + " FINAL FORMAT TabSeparated");
  if (!answer) return answer.GetStatus();
  const auto totals = TabSeparated(answer.Value());
  if (totals.size() != 1 || totals[0].size() != 2 || !ToInt(totals[0][0], figures.sessions) ||
      !ToInt(totals[0][1], figures.events))
    return sr::Status::Error("ClickHouse's totals are not what was asked for");
  return figures;
}

}  // namespace collector
