/*
 * Checks the collector's report and the limits around it: figures turned into CSV and an HTML
 * page, the filling of days without starts, the limit on calls per client and the reading of the
 * command line. One small set of figures feeds both the CSV test and the chart test, so their
 * expected numbers derive from it. The limiter is handed the time by its caller, which lets the
 * tests jump ahead by milliseconds or an hour without sleeping.
 */
#include "collector/funnel_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "collector/collector_options.h"
#include "collector/rate_limiter.h"

using collector::FunnelFigures;
using collector::FunnelPage;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The figures agree with each other: stopped is started less completed (8 - 6 = 2), the 17 level
// starts equal the 5 + 12 of the days, and with the 9 completions they make the 26 events. Keep
// that when changing a number, as the tests below spell out the results.
FunnelFigures Known() {
  FunnelFigures figures;
  figures.levels = {{1, 8, 6, 2}, {2, 6, 3, 3}, {3, 3, 0, 3}};
  figures.days = FunnelFigures::FillDays({{"2026-02-27", 5}, {"2026-03-02", 12}});
  figures.sessions = 8;
  figures.events = 26;
  return figures;
}

TEST(FunnelPage, TheCsvFilesHoldTheFigures) {
  EXPECT_EQ(FunnelPage::LevelsCsv(Known()),
            "level,started,completed,stopped,stopped_share\n"
            "1,8,6,2,0.2500\n"
            "2,6,3,3,0.5000\n"
            "3,3,0,3,1.0000\n");
  // The days between are there with no starts, across the end of February.
  EXPECT_EQ(FunnelPage::DaysCsv(Known()),
            "day,starts\n2026-02-27,5\n2026-02-28,0\n2026-03-01,0\n2026-03-02,12\n");
}

TEST(FunnelPage, ThePageDrawsItsChartsWithTitlesAxesAndLabels) {
  const std::string html = FunnelPage::Html(Known(), "Read <now> & here");
  EXPECT_THAT(html, HasSubstr("<h1>Stickrail: where players stop</h1>"));
  EXPECT_THAT(html, HasSubstr("Read &lt;now&gt; &amp; here"));
  EXPECT_THAT(html, Not(HasSubstr("<now>")));
  EXPECT_EQ(std::count(html.begin(), html.end(), '\n') > 0, true);
  std::size_t charts = 0;
  for (std::size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1)) ++charts;
  EXPECT_EQ(charts, 3u);
  // The percentages follow from Known(): 2 of 8, 3 of 6 and 3 of 3 stopped. 2026-02-28 had no
  // starts and must be on the page all the same.
  for (const char* text :
       {"Sessions per level", "Where they stop", "Level starts per day", ">Level<", ">Sessions<",
        ">Day (UTC)<", ">Level starts<", "25.0%", "50.0%", "100.0%", "2026-02-28",
        "Level 2: 3 of 6 stopped there", "Level 1: 8 sessions started it", ">0%<", ">20%<", ">100%<"})
    EXPECT_THAT(html, HasSubstr(text));
  // Nothing is fetched: the page stands alone.
  EXPECT_THAT(html, Not(HasSubstr("<script")));
  // Even an SVG namespace address would trip this; inline SVG in HTML needs none.
  EXPECT_THAT(html, Not(HasSubstr("http")));
}

TEST(FunnelPage, AnEmptyTableGivesAPageWithoutBars) {
  const std::string html = FunnelPage::Html(FunnelFigures{}, "nothing yet");
  EXPECT_THAT(html, Not(HasSubstr("<rect")));
  EXPECT_THAT(html, Not(HasSubstr("nan")));
  EXPECT_EQ(FunnelPage::LevelsCsv(FunnelFigures{}), "level,started,completed,stopped,stopped_share\n");
}

// The step is the smallest of 1, 2 or 5 times a power of ten that covers the top in at most 6
// steps: for 7, a step of 1 would take 7 steps, so it is 2; for 61, 10 is too small and 20 takes
// 4.
TEST(FunnelPage, AxesStepInRoundNumbers) {
  const std::pair<double, double> cases[] = {{1, 0.2}, {6, 1},   {7, 2},      {10, 2},        {25, 5},
                                             {60, 10}, {61, 20}, {1000, 200}, {123456, 50000}};
  for (const auto& [top, step] : cases) EXPECT_DOUBLE_EQ(FunnelPage::AxisStep(top, 6), step) << top;
}

TEST(FunnelFigures, TheDaysBetweenAreEveryCalendarDay) {
  // A leap year, from its first day to its last.
  const auto days = FunnelFigures::FillDays({{"2024-01-01", 1}, {"2024-12-31", 2}});
  ASSERT_EQ(days.size(), 366u);
  const std::chrono::sys_days first = std::chrono::year{2024} / 1 / 1;
  for (std::size_t i = 0; i < days.size(); ++i) {
    const std::chrono::year_month_day day{first + std::chrono::days(i)};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    EXPECT_EQ(days[i].date, text) << i;
  }
  // January's 31 days and 28 of February come before it, hence index 59.
  EXPECT_EQ(days[59].date, "2024-02-29");
  EXPECT_EQ(days.front().starts, 1);
  EXPECT_EQ(days[1].starts, 0);
  EXPECT_EQ(days.back().starts, 2);
}

TEST(FunnelFigures, ALongGapIsNotDrawnAsYearsOfEmptyDays) {
  // Written out in full, this gap would be 1097 rows. The result is cut to 367 and still ends on
  // the last real day, not on the unreadable one.
  const auto days = FunnelFigures::FillDays({{"2026-01-01", 1}, {"2029-01-01", 1}, {"not a day", 3}});
  EXPECT_EQ(days.size(), 367u);
  EXPECT_EQ(days.back().date, "2029-01-01");
}

TEST(RateLimiter, AClientGetsItsBurstThenItsRate) {
  collector::RateLimiter limiter(2, 3);
  const auto start = collector::RateLimiter::Clock::now();
  double wait = 0;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("a", wait, start)) << i;
  EXPECT_FALSE(limiter.Allow("a", wait, start));
  // At 2 calls a second, one call takes 0.5 s to earn.
  EXPECT_DOUBLE_EQ(wait, 0.5);
  EXPECT_TRUE(limiter.Allow("b", wait, start)) << "each client has its own";
  // After 400 ms only 0.8 of a call is earned, so this is refused; the refusal must not cost what
  // was earned, or the try at 500 ms would fail.
  EXPECT_FALSE(limiter.Allow("a", wait, start + std::chrono::milliseconds(400)));
  EXPECT_TRUE(limiter.Allow("a", wait, start + std::chrono::milliseconds(500)));
  // However long it waited, the burst is all it saved up.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("a", wait, start + std::chrono::hours(1))) << i;
  EXPECT_FALSE(limiter.Allow("a", wait, start + std::chrono::hours(1)));

  collector::RateLimiter unlimited(0, 1);
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(unlimited.Allow("a", wait, start));
}

TEST(RateLimiter, AFullTableForgetsTheIdleClientsFirst) {
  collector::RateLimiter limiter(2, 3);
  const auto start = collector::RateLimiter::Clock::now();
  double wait = 0;
  for (int i = 0; i < 3; ++i) limiter.Allow("busy", wait, start);
  // Counting from 1 leaves room for "busy", so the table is exactly full when "new" arrives.
  for (std::size_t i = 1; i < collector::RateLimiter::kMaxClients; ++i)
    limiter.Allow("idle" + std::to_string(i), wait, start);
  // A second later the others have their burst back and are forgotten; the busy one is still counted.
  const auto later = start + std::chrono::seconds(1);
  EXPECT_TRUE(limiter.Allow("new", wait, later));
  // Its spent burst of 3 has earned back 2 in the second, so two calls pass and the third fails.
  // Had it been forgotten, it would start afresh with 3 and the third would pass.
  EXPECT_TRUE(limiter.Allow("busy", wait, later));
  EXPECT_TRUE(limiter.Allow("busy", wait, later));
  EXPECT_FALSE(limiter.Allow("busy", wait, later));
}

TEST(CollectorOptions, ReadsTheCommandLineAndRefusesWhatItCannotUse) {
  collector::CollectorOptions options;
  ASSERT_TRUE(collector::ParseCollectorOptions(
      {"report", "--database", "game_2", "--out", "x", "--port", "0"}, options));
  EXPECT_EQ(options.command, "report");
  EXPECT_EQ(options.database, "game_2");
  EXPECT_EQ(options.out, "x");
  EXPECT_EQ(options.port, 0);
  EXPECT_EQ(options.host, "127.0.0.1") << "loopback unless told otherwise";
  collector::CollectorOptions limits;
  // The largest values still taken: the refused list below goes one further, with 65 characters
  // and 1025 threads.
  ASSERT_TRUE(
      collector::ParseCollectorOptions({"--database", std::string(64, 'd'), "--threads", "1024"}, limits));
  EXPECT_EQ(limits.threads, 1024);

  const std::pair<std::vector<std::string>, const char*> refused[] = {
      {{"--database", "x; DROP DATABASE y"}, "may hold letters, digits and _ only"},
      {{"--database", "1st"}, "may hold letters"},
      {{"--database", std::string(65, 'd')}, "may hold letters"},
      {{"--threads", "0"}, "is not a number from 1 to 1024"},
      {{"--threads", "1025"}, "is not a number from 1 to 1024"},
      {{"--port", "65536"}, "is not a number from 0 to 65535"},
      {{"--port"}, "--port needs a value"},
      {{"--clickhouse", "file:///etc/passwd"}, "must start with http://"},
      {{"--client-burst", "0"}, "from 1"},
      {{"--password", "secret"}, "unknown option \"--password\""},
  };
  for (const auto& [args, reason] : refused) {
    collector::CollectorOptions out;
    const sr::Status parsed = collector::ParseCollectorOptions(args, out);
    EXPECT_FALSE(parsed) << args[0];
    EXPECT_THAT(parsed.Message(), HasSubstr(reason));
  }
}

}  // namespace
