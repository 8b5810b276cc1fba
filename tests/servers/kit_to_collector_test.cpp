// The game's kit sending to a real collector into ClickHouse: every event arrives once, whatever stops.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <filesystem>

#include "platform/analytics/analytics_kit.h"
#include "servers/servers.h"
#include "support/fake_collector.h"
#include "support/game_process.h"
#include "support/stored_events.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh directory for the game's data and a database of its own; the helpers ask
// ClickHouse directly, so what is checked is what was stored and not what the sender believes.
class KitToCollectorTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = sr::test::MakeTempDir("stickrail-kit-collector-"); }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Query(const std::string& what) { return sr::test::Query(what); }
  // Events counted once each, as the studio's queries read them.
  std::string Counted() { return Query("SELECT count() FROM " + db_ + ".events FINAL"); }
  // Without FINAL, so a row that came twice can still count twice; set against Counted() it shows
  // a resend.
  std::string Received() { return Query("SELECT count() FROM " + db_ + ".events"); }
  std::string Repeated() {
    return Query("SELECT count() FROM (SELECT session, seq, count() AS n FROM " + db_ +
                 ".events FINAL GROUP BY session, seq HAVING n > 1)");
  }

  fs::path dir_;
  // Made while the fixture is constructed, when gtest already knows the current test whose name
  // goes into the database's.
  std::string db_ = sr::test::TestDatabase();
};

TEST_F(KitToCollectorTest, EventsSentAcrossACollectorRestartAreStoredOnce) {
  // Declared before the kit, so the kit is destroyed first, while the collector still exists.
  sr::test::CollectorProcess collector({"--clickhouse", sr::test::ClickHouseUrl(), "--database", db_});
  sr::AnalyticsKit kit(dir_.string(), nullptr);
  sr::UploadSettings settings;
  settings.collectorUrl = collector.Url();
  // Short waits, so that several retries fit well within the 30 s that Eventually allows.
  settings.firstRetrySeconds = 0.02;
  settings.lastRetrySeconds = 0.1;
  ASSERT_TRUE(kit.SendTo(settings));
  kit.Initialize();
  for (int i = 0; i < 150; ++i) kit.LevelStarted(1 + i % 5, 99);
  // All 150 must be acknowledged before the stop, so that what is left to send afterwards is
  // exactly the next 50.
  ASSERT_TRUE(sr::test::Eventually([&] { return kit.Upload().eventsAcknowledged == 150; }));

  collector.Stop();
  for (int i = 0; i < 50; ++i) kit.LevelComplete(2 + i % 5, 99);
  ASSERT_TRUE(sr::test::Eventually([&] { return kit.Upload().consecutiveFailures >= 2; }))
      << "backs off while the collector is down";
  // None of the 50 events recorded during the outage may count as delivered yet.
  EXPECT_EQ(kit.Upload().eventsAcknowledged, 150);
  // The port stays the same, as the kit keeps the URL it was given at the start.
  collector.Restart();
  ASSERT_TRUE(sr::test::Eventually([&] { return kit.Upload().eventsAcknowledged == 200; }));

  EXPECT_EQ(Counted(), "200");
  EXPECT_EQ(Repeated(), "0");
  // One session numbered without gaps across the outage: 150 + 50 events give seq 1 to 200,
  // tab-separated as ClickHouse answers.
  EXPECT_EQ(Query("SELECT min(seq), max(seq), uniqExact(session) FROM " + db_ + ".events FINAL"),
            "1\t200\t1");
}

TEST_F(KitToCollectorTest, AGameKilledBeforeItsAcknowledgementSendsTheBatchAgainAndItIsCountedOnce) {
  sr::test::CollectorProcess collector({"--clickhouse", sr::test::ClickHouseUrl(), "--database", db_});
  // Between the game and the collector: each batch reaches the collector, whose acknowledgement is then held
  // back from the game, as when the game dies in the moment between.
  std::atomic<int> forwarded{0};
  // Atomic because the server's handler thread and the test's thread both use them.
  std::atomic<bool> released{false};
  httplib::Server middle;
  middle.Post("/v1/events", [&](const httplib::Request& request, httplib::Response& response) {
    httplib::Client to(collector.Url());
    auto answer = to.Post("/v1/events", request.body, "application/json");
    // Counted only once the collector's call has returned, so forwarded >= 1 means the batch has
    // been dealt with there.
    ++forwarded;
    while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    response.status = answer ? answer->status : 502;
  });
  // Bound before the thread starts, so that the port is known when the game's arguments are built.
  const int middlePort = middle.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { middle.listen_after_bind(); });

  // Both runs share this folder: the second finds the events the killed one left unacknowledged.
  const std::string data = (dir_ / "data").string();
  const std::vector<std::string> race = {"--headless", "--autoplay", "--fps",      "30",
                                         "--seconds",  "40",         "--data-dir", data};
  std::vector<std::string> first = race;
  first.insert(first.end(), {"--collector", "http://127.0.0.1:" + std::to_string(middlePort)});
  const pid_t game = sr::test::StartQuietGame(first);
  ASSERT_TRUE(sr::test::Eventually([&] { return forwarded >= 1; }));
  kill(game, SIGKILL);
  // Confirms that the kill ended the game, and reaps it before the next run opens the same store.
  EXPECT_TRUE(sr::test::WaitForGame(game).signalled);
  // Must come before the stop and the join, which would otherwise wait for a handler still
  // looping.
  released = true;
  middle.stop();
  serving.join();
  // One row, so the first batch held a single event; the sum at the end relies on this.
  ASSERT_EQ(Received(), "1") << "the collector has the first batch";

  std::vector<std::string> second = race;
  second.insert(second.end(), {"--collector", collector.Url()});
  const auto run = sr::test::RunGame(second);
  ASSERT_EQ(run.status, 0) << run.Output();

  const auto stored = sr::test::ReadStoredEvents((fs::path(data) / "analytics.db").string());
  ASSERT_GE(stored.size(), 4u);
  // Oldest first, so the front is from the killed run and the back from the second.
  EXPECT_NE(stored.front().session, stored.back().session);
  EXPECT_EQ(Counted(), std::to_string(stored.size()));
  // With 10 events stored, say, 10 are counted but 11 rows were received, the extra one being the
  // resent first event.
  EXPECT_EQ(Received(), std::to_string(stored.size() + 1)) << "the first batch went twice";
  EXPECT_EQ(Repeated(), "0");
}

}  // namespace
