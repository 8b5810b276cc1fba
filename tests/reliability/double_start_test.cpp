// Two games started together on a data folder that does not exist yet, as a player double-tapping the icon
// does: both create the analytics store at the same moment, and each must still store every event it sends,
// exactly once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/analytics/analytics_kit.h"
#include "support/game_process.h"
#include "support/stored_events.h"

namespace {

namespace fs = std::filesystem;

using EventCounts = std::pair<int, int>;  // level started, level complete

// What a run that ended normally sent, by the hub's lines (a new folder: nothing is finished, all is
// reported).
EventCounts SentEvents(const fs::path& log) {
  EventCounts sent;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    const auto record = nlohmann::json::parse(line, nullptr, false);
    if (record.is_discarded()) continue;
    const std::string text = record.value("text", "");
    if (text == "OnStartGame trigerred") ++sent.first;
    if (text == "OnWinLevel trigerred") ++sent.second;
  }
  return sent;
}

TEST(DoubleStart, TwoGamesOnANewDataDirEachStoreEveryEventOnce) {
  constexpr int kDoubleStarts = 20;
  std::string pattern = (fs::temp_directory_path() / "stickrail-double-start-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;

  for (int start = 0; start < kDoubleStarts; ++start) {
    SCOPED_TRACE("double start " + std::to_string(start));
    const fs::path dataDir = root / std::to_string(start);
    const fs::path logs[2] = {root / (std::to_string(start) + "-a.jsonl"),
                              root / (std::to_string(start) + "-b.jsonl")};
    pid_t games[2];
    // A race start and a win at least: 40 s of game time, a fraction of a second at 240 fps.
    for (int i = 0; i < 2; ++i)
      games[i] = sr::test::StartQuietGame({"--headless", "--autoplay", "--fps", "240", "--seconds", "40",
                                           "--data-dir", dataDir.string(), "--log", logs[i].string()});
    std::vector<EventCounts> sent;
    for (int i = 0; i < 2; ++i) {
      const sr::test::GameOutcome outcome = sr::test::WaitForGame(games[i]);
      EXPECT_FALSE(outcome.signalled);
      EXPECT_EQ(outcome.status, 0);
      sent.push_back(SentEvents(logs[i]));
      EXPECT_GT(sent.back().first, 0) << "the run should start a race";
    }

    std::string error;
    const auto rows =
        sr::test::ReadStoredEvents((dataDir / sr::AnalyticsKit::kDatabaseFile).string(), &error);
    ASSERT_EQ(error, "");
    std::map<std::string, EventCounts> stored;
    std::map<std::string, std::vector<std::int64_t>> seqs;
    for (const auto& row : rows) {
      EventCounts& counts = stored[row.session];
      ++(row.event == "level_started" ? counts.first : counts.second);
      seqs[row.session].push_back(row.seq);
    }
    // One session per game, each holding exactly what its game's log sent.
    std::vector<EventCounts> storedCounts;
    for (const auto& [session, counts] : stored) storedCounts.push_back(counts);
    std::sort(sent.begin(), sent.end());
    std::sort(storedCounts.begin(), storedCounts.end());
    EXPECT_EQ(storedCounts, sent);
    for (auto& [session, list] : seqs) {
      std::sort(list.begin(), list.end());
      for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i], static_cast<std::int64_t>(i + 1)) << session;
    }
    if (HasFailure()) break;
  }
  fs::remove_all(root);
}

}  // namespace
