// The game killed with SIGKILL at random moments of autoplay runs, over and over on the same data folder:
// the stored level must be the one from before the kill or one the run stored, and every analytics event
// the log shows as sent must be in the database exactly once.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/analytics_kit.h"
#include "platform/prefs/prefs_store.h"
#include "support/game_process.h"
#include "support/stored_events.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int kKills = 20;
constexpr int kLevels = 20;
// At 240 fps the first two minutes of game time take about a second and a half of wall time.
constexpr int kLatestKillMicroseconds = 1'500'000;
constexpr int kEarliestKillMicroseconds = 20'000;

struct LogLine {
  double time = 0;
  std::string text;
};

// The complete lines of a log a killed game left; a torn last line is dropped.
std::vector<LogLine> ReadCompleteLines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  std::vector<LogLine> lines;
  size_t begin = 0;
  for (size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1) {
    Json record = Json::parse(text.substr(begin, end - begin), nullptr, false);
    if (record.is_discarded()) break;
    lines.push_back({record["t"].get<double>(), record["text"].get<std::string>()});
  }
  return lines;
}

// What one run's log says it did. "Surely" counts only what a line of a later frame follows: the
// frame that logged it had finished the work that comes right after the line.
struct RunReport {
  std::map<std::string, int> sent;        // analytics event -> trigger lines seen
  std::map<std::string, int> surelySent;  // ... of those, followed by a later frame
  std::vector<int> levelsStored;          // currentLevel values the run stored, in order
  int surelyStored = 0;                   // how many of those are surely written
};

RunReport ReadRunReport(const std::vector<LogLine>& lines) {
  static const std::map<std::string, std::string> kTriggers = {{"OnStartGame trigerred", "level_started"},
                                                               {"OnWinLevel trigerred", "level_complete"}};
  static const std::string kStored = "Setted active level prefs to currentlevel = ";
  // A win keeps the next level at once, so that closing the game on the win panel loses nothing.
  static const std::string kKeptAtWin = " won; level ";
  RunReport report;
  bool reporting = true;  // the bridge stops subscribing once every level is finished
  for (size_t i = 0; i < lines.size(); ++i) {
    const LogLine& line = lines[i];
    const bool laterFrameFollows = std::any_of(lines.begin() + static_cast<long>(i) + 1, lines.end(),
                                               [&](const LogLine& l) { return l.time > line.time; });
    if (line.text == "All levels are finished!") reporting = false;
    if (line.text == "Analytics subscribing!") reporting = true;
    if (auto trigger = kTriggers.find(line.text); trigger != kTriggers.end() && reporting) {
      ++report.sent[trigger->second];
      if (laterFrameFollows) ++report.surelySent[trigger->second];
    }
    if (auto at = line.text.find(kStored); at != std::string::npos) {
      int played = std::stoi(line.text.substr(at + kStored.size()));
      report.levelsStored.push_back(played + 1 > kLevels ? 1 : played + 1);
      if (laterFrameFollows) report.surelyStored = static_cast<int>(report.levelsStored.size());
    }
    if (auto at = line.text.find(kKeptAtWin); line.text.starts_with("Level ") && at != std::string::npos) {
      report.levelsStored.push_back(std::stoi(line.text.substr(at + kKeptAtWin.size())));
      if (laterFrameFollows) report.surelyStored = static_cast<int>(report.levelsStored.size());
    }
  }
  return report;
}

std::optional<int> StoredLevel(const fs::path& prefsFile) {
  if (!fs::exists(prefsFile)) return std::nullopt;
  std::ifstream in(prefsFile);
  Json prefs = Json::parse(in, nullptr, false);
  EXPECT_FALSE(prefs.is_discarded()) << prefsFile << " does not parse after a kill";
  EXPECT_TRUE(prefs.is_object());
  if (prefs.is_discarded() || !prefs.contains("currentLevel")) return std::nullopt;
  return prefs["currentLevel"].get<int>();
}

// Starts the game and kills it after `microseconds` of wall time (unless it ended first).
void RunAndKill(const fs::path& dataDir, const fs::path& logFile, int microseconds) {
  const pid_t pid = sr::test::StartQuietGame({"--headless", "--autoplay", "--fps", "240", "--seconds", "150",
                                              "--data-dir", dataDir.string(), "--log", logFile.string()});
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
  kill(pid, SIGKILL);
  EXPECT_NE(sr::test::WaitForGame(pid).status, -1) << "not reaped";
}

TEST(CrashSafety, KillsNeverTearThePrefsOrLoseOrRepeatAnEvent) {
  const fs::path dir = fs::temp_directory_path() / ("stickrail-crash-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path dataDir = dir / "data";
  const fs::path prefsFile = dataDir / "prefs.json";
  const std::string db = (dataDir / sr::AnalyticsKit::kDatabaseFile).string();

  std::mt19937 random(20261223);
  std::uniform_int_distribution<int> killAt(kEarliestKillMicroseconds, kLatestKillMicroseconds);
  std::int64_t seenRows = 0;
  std::set<std::string> sessions;
  int racesStarted = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    {
      // A finished game reports nothing more; forget the flag so that every run has races to report.
      sr::PrefsStore prefs(prefsFile, nullptr);
      if (prefs.HasKey("Finished")) prefs.DeleteKey("Finished");
    }
    const std::optional<int> before = StoredLevel(prefsFile);
    const fs::path logFile = dir / ("run" + std::to_string(kill) + ".jsonl");
    RunAndKill(dataDir, logFile, killAt(random));
    const RunReport report = ReadRunReport(ReadCompleteLines(logFile));
    racesStarted += report.sent.count("level_started") ? report.sent.at("level_started") : 0;

    // The level: from before the kill, or one this run stored (not older than one surely written).
    const std::optional<int> after = StoredLevel(prefsFile);
    std::vector<std::optional<int>> allowed;
    if (report.surelyStored == 0) allowed.push_back(before);
    for (size_t i = std::max(report.surelyStored, 1) - 1; i < report.levelsStored.size(); ++i)
      allowed.push_back(report.levelsStored[i]);
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), after), allowed.end())
        << "stored level " << after.value_or(-1) << ", before the run " << before.value_or(-1);

    // This run's events: at least those the log shows as sent, at most one per trigger line.
    std::string error;
    std::vector<sr::AnalyticsEvent> rows;
    if (fs::exists(db)) rows = sr::test::ReadStoredEvents(db, &error);
    ASSERT_EQ(error, "");
    std::map<std::string, int> stored;
    std::set<std::string> runSessions;
    for (const auto& row : rows)
      if (row.id > seenRows) {
        ++stored[row.event];
        runSessions.insert(row.session);
      }
    EXPECT_LE(runSessions.size(), 1u);
    for (const char* event : {"level_started", "level_complete"}) {
      const int surely = report.surelySent.count(event) ? report.surelySent.at(event) : 0;
      const int sent = report.sent.count(event) ? report.sent.at(event) : 0;
      EXPECT_GE(stored[event], surely) << event;
      EXPECT_LE(stored[event], sent) << event;
    }
    for (const auto& row : rows) seenRows = std::max(seenRows, row.id);
    sessions.insert(runSessions.begin(), runSessions.end());
  }

  // Across all runs: (session, seq) unique and each session's seq contiguous from 1.
  std::string error;
  std::map<std::string, std::vector<std::int64_t>> seqs;
  for (const auto& row : sr::test::ReadStoredEvents(db, &error)) seqs[row.session].push_back(row.seq);
  ASSERT_EQ(error, "");
  for (auto& [session, list] : seqs) {
    std::sort(list.begin(), list.end());
    for (size_t i = 0; i < list.size(); ++i) ASSERT_EQ(list[i], static_cast<std::int64_t>(i + 1)) << session;
  }
  EXPECT_GT(racesStarted, kKills / 2) << "the kills should land during races";
  EXPECT_GT(sessions.size(), 1u);
  fs::remove_all(dir);
}

}  // namespace
