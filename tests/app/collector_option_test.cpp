// The game with a collector: what it sends, and that sending changes nothing of the game itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/fake_collector.h"
#include "support/game_process.h"
#include "support/stored_events.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// Gives each test a root folder in which a run's name picks both its log, name.jsonl, and its data
// folder, name. Runs with different names therefore share nothing, and a test can prepare a run's
// data folder before starting it.
class CollectorOptionTest : public ::testing::Test {
 protected:
  void SetUp() override { root_ = sr::test::MakeTempDir("stickrail-collector-option-"); }
  void TearDown() override { fs::remove_all(root_); }

  // Two levels won and the third started, by the autoplay pilot.
  sr::test::GameOutcome Race(const std::string& name, std::vector<std::string> extra = {}) {
    // Seed, frame rate and length are the same for each run, so two runs differ just in their
    // names and the extra arguments.
    std::vector<std::string> args = {"--headless", "--autoplay", "--seed",     "5",
                                     "--fps",      "30",         "--seconds",  "40",
                                     "--log",      Log(name),    "--data-dir", (root_ / name).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return sr::test::RunGame(args);
  }
  std::string Log(const std::string& name) const { return (root_ / (name + ".jsonl")).string(); }
  std::vector<sr::AnalyticsEvent> Stored(const std::string& name) const {
    return sr::test::ReadStoredEvents((root_ / name / "analytics.db").string());
  }

  fs::path root_;
};

TEST_F(CollectorOptionTest, TheRaceAndItsLogAreTheSameWithOrWithoutACollectorAndTheEventsArrive) {
  sr::test::FakeCollector collector;
  const auto alone = Race("alone");
  const auto sending = Race("sending", {"--collector", collector.Url()});
  // Stands for a collector that does not answer: the run must still end with status 0 and the same
  // log.
  const auto unreachable = Race("unreachable", {"--collector", "http://127.0.0.1:1"});
  for (const auto* run : {&alone, &sending, &unreachable}) ASSERT_EQ(run->status, 0) << run->Output();

  const std::string log = sr::test::ReadText(Log("alone"));
  // Makes sure the log compared below holds a win; equal logs of runs in which nothing happened
  // would prove little.
  EXPECT_THAT(log, HasSubstr("OnWinLevel trigerred"));
  EXPECT_EQ(sr::test::ReadText(Log("sending")), log);
  EXPECT_EQ(sr::test::ReadText(Log("unreachable")), log);
  EXPECT_EQ(sending.out, alone.out);
  EXPECT_EQ(unreachable.out, alone.out);

  // Every stored event reached the collector before the game ended, in order, once.
  const auto stored = Stored("sending");
  ASSERT_GE(stored.size(), 3u);
  std::vector<std::pair<std::string, std::int64_t>> expected;
  for (const auto& event : stored) expected.emplace_back(event.session, event.seq);
  // Session and sequence number identify an event, and comparing the whole lists catches a lost,
  // repeated or reordered one.
  EXPECT_EQ(collector.Events(), expected);
  // Events that could not be delivered are still stored; the count alone is compared here.
  EXPECT_EQ(Stored("unreachable").size(), stored.size());
}

TEST_F(CollectorOptionTest, SharingSwitchedOffInTheSettingsSendsNothing) {
  sr::test::FakeCollector collector;
  // This is the folder Race will use for "off", so the setting is in place before the game starts.
  fs::create_directories(root_ / "off");
  std::ofstream(root_ / "off" / "prefs.json") << "{\"shareStatistics\": 0}";
  const auto run = Race("off", {"--collector", collector.Url()});
  ASSERT_EQ(run.status, 0) << run.Output();
  // Switching sharing off stops the sending but not the storing.
  EXPECT_GE(Stored("off").size(), 3u);
  EXPECT_TRUE(collector.Batches().empty());
}

TEST_F(CollectorOptionTest, AnAddressThatCannotBeUsedIsRefusedByName) {
  // Respectively a scheme that is not supported, a user and password in the address, no scheme,
  // and no address.
  for (const char* url : {"ftp://127.0.0.1", "http://user:pw@127.0.0.1", "127.0.0.1:8090", ""}) {
    const auto run =
        sr::test::RunGame({"--headless", "--collector", url, "--data-dir", (root_ / "bad").string()});
    EXPECT_EQ(run.status, 2) << url;
    EXPECT_THAT(run.err, HasSubstr("--collector: collector address \"" + std::string(url) + "\"")) << url;
  }
}

}  // namespace
