/*
 * Runs real analytics kits against a collector inside the test process, and compares what arrived
 * there with the send state left on each database row. Events go from the kit into an SQLite file,
 * from there in batches to the collector, and its answer decides whether a row becomes sent,
 * refused or stays unsent. Sending goes on beside the test, so results are awaited with Eventually
 * before they are checked. Several tests run two kits in turn on one directory, the second finding
 * the rows the first left. The last ones test the queue, the retry delays and the address parsing
 * directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <map>

#include "platform/analytics/analytics_kit.h"
#include "platform/analytics/collector_address.h"
#include "platform/analytics/upload_backoff.h"
#include "platform/analytics/upload_queue.h"
#include "support/fake_collector.h"
#include "support/game_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// The send state of every stored event: 0 unsent, 1 sent, 2 refused; by row, oldest first.
std::map<std::int64_t, int> SendStates(const std::string& dbPath) {
  std::map<std::int64_t, int> states;
  sqlite3* db = nullptr;
  sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, sent FROM events", -1, &select, nullptr);
  while (sqlite3_step(select) == SQLITE_ROW)
    states[sqlite3_column_int64(select, 0)] = sqlite3_column_int(select, 1);
  sqlite3_finalize(select);
  sqlite3_close(db);
  return states;
}

// Opening creates the file if there is none, which the test of an earlier store relies on. A
// failed ASSERT here leaves only this function, and the calling test runs on.
void Exec(const std::string& dbPath, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

class UploadTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = sr::test::MakeTempDir("stickrail-upload-"); }
  void TearDown() override { fs::remove_all(dir_); }

  // A kit that sends to the fake collector, with retries quick enough for a test.
  std::unique_ptr<sr::AnalyticsKit> MakeKit(bool sharing = true) {
    auto kit = std::make_unique<sr::AnalyticsKit>(
        dir_.string(), [this](const std::string& text) { warnings_.push_back(text); });
    sr::UploadSettings settings;
    settings.collectorUrl = collector_.Url();
    // Waits of 10 to 50 ms let a test go through several failures well within the time Eventually
    // allows.
    settings.firstRetrySeconds = 0.01;
    settings.lastRetrySeconds = 0.05;
    settings.exitGraceSeconds = 5;
    EXPECT_TRUE(kit->SendTo(settings));
    // Set before Initialize, so that a kit that is not to share knows it before it starts up on
    // rows left by an earlier one.
    kit->SetSharing(sharing);
    kit->Initialize();
    return kit;
  }
  std::string DbPath() const { return (dir_ / sr::AnalyticsKit::kDatabaseFile).string(); }

  fs::path dir_;
  std::vector<std::string> warnings_;
  sr::test::FakeCollector collector_;
};

TEST_F(UploadTest, TheQueueGoesInBatchesOfAtMost100AndIsMarkedSentOnTheAcknowledgement) {
  {
    // Stored before a collector was known: the next run with one sends them.
    sr::AnalyticsKit offline(dir_.string(), nullptr);
    offline.Initialize();
    // Levels run 1 to 5 in turn, so the first event has level 1, as checked below.
    for (int i = 0; i < 230; ++i) offline.LevelStarted(1 + i % 5, 99);
  }
  auto kit = MakeKit();
  // Waiting for all 230 before recording another keeps the last event out of the third batch,
  // which gives 100, 100, 30 and 1.
  ASSERT_TRUE(sr::test::Eventually([&] { return kit->Upload().eventsAcknowledged == 230; }));
  kit->LevelComplete(2, 99);
  ASSERT_TRUE(sr::test::Eventually([&] { return kit->Upload().eventsAcknowledged == 231; }));

  const auto batches = collector_.Batches();
  ASSERT_EQ(batches.size(), 4u);
  EXPECT_EQ(batches[0]["events"].size(), 100u);
  EXPECT_EQ(batches[1]["events"].size(), 100u);
  EXPECT_EQ(batches[2]["events"].size(), 30u);
  EXPECT_EQ(batches[3]["events"].size(), 1u);
  EXPECT_THAT(collector_.ContentTypes(), ::testing::Each("application/json"));
  // Oldest first, each field as the collector reads it, and nothing else.
  const auto& first = batches[0]["events"][0];
  EXPECT_EQ(first["seq"], 1);
  EXPECT_EQ(first["event"], "level_started");
  EXPECT_EQ(first["level"], 1);
  EXPECT_EQ(first["score"], 99);
  EXPECT_EQ(first["version"], sr::AnalyticsKit::kGameVersion);
  EXPECT_EQ(first["platform"], "linux");
  // The count catches a field that slips in unnoticed; whoever adds one on purpose has to raise
  // it.
  EXPECT_EQ(first.size(), 8u);
  // The first 230 rows carry the session of the offline kit, so only the last batch can be
  // compared with this one's.
  EXPECT_EQ(batches[3]["events"][0]["session"], kit->SessionId());
  EXPECT_EQ(batches[3]["events"][0]["event"], "level_complete");

  const auto states = SendStates(DbPath());
  EXPECT_EQ(states.size(), 231u);
  for (const auto& [id, state] : states) EXPECT_EQ(state, sr::UploadQueue::kSent) << id;
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(UploadTest, ABatchWithoutAnAcknowledgementGoesAgainAfterAWait) {
  // The collector's trouble, too fast, cut off, nobody there: every one leaves the batch unsent.
  collector_.AnswerNext({503, 429, 500, 408});
  auto kit = MakeKit();
  kit->LevelStarted(3, 99);
  ASSERT_TRUE(sr::test::Eventually([&] { return kit->Upload().eventsAcknowledged == 1; }));
  // Four failures, then the fifth try succeeds. Success sets the consecutive count back to 0,
  // while the total and the last problem, the 408, remain.
  EXPECT_EQ(kit->Upload().failures, 4);
  EXPECT_EQ(kit->Upload().consecutiveFailures, 0);
  EXPECT_THAT(kit->Upload().lastProblem, HasSubstr("answered 408"));
  const auto events = collector_.Events();
  ASSERT_EQ(events.size(), 5u);
  // The five arrivals must be identical: a retry repeats the stored event and does not make a new
  // one.
  for (const auto& event : events) EXPECT_EQ(event, events.front());
  EXPECT_EQ(SendStates(DbPath()), (std::map<std::int64_t, int>{{1, sr::UploadQueue::kSent}}));
}

TEST_F(UploadTest, ABatchTheCollectorRefusesIsNotSentAgainAndHoldsUpNothing) {
  collector_.AnswerNext({400});
  auto kit = MakeKit();
  kit->LevelStarted(1, 99);
  // The refusal is awaited before the next event is recorded; otherwise both could travel in one
  // batch and be refused together.
  ASSERT_TRUE(sr::test::Eventually([&] { return kit->Upload().eventsRefused == 1; }));
  kit->LevelComplete(2, 99);
  ASSERT_TRUE(sr::test::Eventually([&] { return kit->Upload().eventsAcknowledged == 1; }));
  EXPECT_EQ(collector_.Events().size(), 2u);
  EXPECT_EQ(SendStates(DbPath()),
            (std::map<std::int64_t, int>{{1, sr::UploadQueue::kRefused}, {2, sr::UploadQueue::kSent}}));
}

TEST_F(UploadTest, SharingSwitchedOffSendsNothingAndKeepsTheEvents) {
  {
    auto kit = MakeKit(/*sharing=*/false);
    kit->LevelStarted(1, 99);
    kit->LevelComplete(2, 99);
  }  // its end would send what is left, were it sharing
  EXPECT_TRUE(collector_.Batches().empty());
  EXPECT_EQ(SendStates(DbPath()), (std::map<std::int64_t, int>{{1, 0}, {2, 0}}));

  auto kit = MakeKit(/*sharing=*/false);
  kit->LevelStarted(2, 99);
  // No event is recorded after this, so switching sharing on must itself set off the sending: two
  // rows of the first kit and one of this one.
  kit->SetSharing(true);
  ASSERT_TRUE(sr::test::Eventually([&] { return kit->Upload().eventsAcknowledged == 3; }));
  kit->SetSharing(false);
  kit->LevelComplete(3, 99);
  // The kit is ended before the checks, so that a send at its end would show up too.
  kit.reset();
  EXPECT_EQ(collector_.Events().size(), 3u);
  EXPECT_EQ(SendStates(DbPath()).size(), 4u);
  // The map is ordered by row id, so its last entry is the newest event, the one recorded after
  // sharing was switched off.
  EXPECT_EQ(SendStates(DbPath()).rbegin()->second, sr::UploadQueue::kUnsent);
}

TEST_F(UploadTest, AGameThatEndsWhileTheAcknowledgementIsAwaitedSendsTheBatchAgainNextTime) {
  collector_.Hold();
  {
    auto kit = std::make_unique<sr::AnalyticsKit>(dir_.string(), nullptr);
    sr::UploadSettings settings;
    settings.collectorUrl = collector_.Url();
    // With the answer held back the kit can't finish its upload, so a short grace keeps its end
    // quick.
    settings.exitGraceSeconds = 0.05;
    ASSERT_TRUE(kit->SendTo(settings));
    kit->Initialize();
    kit->LevelStarted(1, 99);
    // The batch must have reached the collector before the kit ends. Only then is this the case of
    // an event received but not acknowledged.
    ASSERT_TRUE(collector_.WaitForBatches(1));
  }  // ends within its grace, the answer never came
  EXPECT_EQ(SendStates(DbPath()), (std::map<std::int64_t, int>{{1, sr::UploadQueue::kUnsent}}));
  // Released before the second kit starts, which would otherwise wait for its answer as well.
  collector_.Release();
  auto kit = MakeKit();
  ASSERT_TRUE(sr::test::Eventually([&] { return kit->Upload().eventsAcknowledged == 1; }));
  const auto events = collector_.Events();
  ASSERT_EQ(events.size(), 2u);
  // The same event arrives twice, still under the session it was recorded in, although another kit
  // sends it the second time.
  EXPECT_EQ(events[0], events[1]);
}

TEST_F(UploadTest, ANobodyThereCollectorBacksOffAndTheGameGoesOn) {
  auto kit = std::make_unique<sr::AnalyticsKit>(dir_.string(), nullptr);
  sr::UploadSettings settings;
  settings.collectorUrl = "http://127.0.0.1:1";  // nothing listens on port 1
  settings.firstRetrySeconds = 0.01;
  settings.lastRetrySeconds = 0.02;
  ASSERT_TRUE(kit->SendTo(settings));
  kit->Initialize();
  kit->LevelStarted(1, 99);
  ASSERT_TRUE(sr::test::Eventually([&] { return kit->Upload().consecutiveFailures >= 3; }));
  // The delay stays between the first and last retry settings, however many failures there have
  // been.
  EXPECT_GE(kit->Upload().lastRetryDelay, 0.01);
  EXPECT_LE(kit->Upload().lastRetryDelay, 0.02);
  EXPECT_THAT(kit->Upload().lastProblem, HasSubstr("http://127.0.0.1:1/v1/events"));
  // This count reaches 1 though no collector took the event, so it does not stand for delivery;
  // eventsAcknowledged does.
  EXPECT_EQ(kit->EventsSent(), 1);
}

TEST_F(UploadTest, AnHttpsCollectorWhoseCertificateIsNotTrustedGetsNothing) {
  // A certificate of its own making, for 127.0.0.1: no authority of the system's signed it.
  const std::string cert = (dir_ / "cert.pem").string(), key = (dir_ / "key.pem").string();
  const auto made = sr::test::RunProgram({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                                          "-keyout", key, "-out", cert, "-days", "1", "-subj",
                                          "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
  ASSERT_EQ(made.status, 0) << made.Output();
  httplib::SSLServer server(cert.c_str(), key.c_str());
  // Atomic, because the handler counts on the server's thread while the test reads it here.
  std::atomic<int> posts{0};
  server.Post("/v1/events", [&](const httplib::Request&, httplib::Response& response) {
    ++posts;
    response.status = 200;
  });
  // Binding comes before the thread starts, so the port is known and can go into the collector's
  // address.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });

  sr::AnalyticsKit kit((dir_ / "data").string(), nullptr);
  sr::UploadSettings settings;
  settings.collectorUrl = "https://127.0.0.1:" + std::to_string(port);
  settings.firstRetrySeconds = 0.01;
  settings.lastRetrySeconds = 0.02;
  ASSERT_TRUE(kit.SendTo(settings));
  kit.Initialize();
  kit.LevelStarted(1, 99);
  // An EXPECT, so that a timeout here still goes on to the stop and join below.
  EXPECT_TRUE(sr::test::Eventually([&] { return kit.Upload().consecutiveFailures >= 2; }));
  EXPECT_THAT(kit.Upload().lastProblem, HasSubstr("SSLServerVerification"));
  EXPECT_EQ(kit.Upload().eventsAcknowledged, 0);
  // No request got as far as the handler: the connection fails at the certificate, before the
  // events are sent.
  EXPECT_EQ(posts, 0);
  // listen_after_bind returns only once the server stops, so the join would hang without this. A
  // thread still joinable when destroyed would end the whole program.
  server.stop();
  serving.join();
}

TEST_F(UploadTest, TheQueueKeepsAtMost10000UnsentEventsDroppingTheOldestFirst) {
  {
    // Run once only to create the tables, and ended before the rows are put in behind its back. No
    // kit in this test is given a collector, so a row can leave the unsent state only by being
    // dropped.
    sr::AnalyticsKit kit(dir_.string(), nullptr);
    kit.Initialize();
  }
  // 9,999 unsent and one sent, as a long time away from the collector leaves them.
  Exec(DbPath(),
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
       "INSERT INTO events (session, seq, event, level, score, time, sent) "
       "SELECT 'old', i, 'level_started', 1, 99, '2026-01-01T00:00:00.000Z', i = 1 FROM n");
  sr::AnalyticsKit kit(dir_.string(), [this](const std::string& text) { warnings_.push_back(text); });
  kit.Initialize();
  kit.LevelStarted(1, 99);  // 10,000 unsent: all kept
  EXPECT_EQ(kit.EventsDropped(), 0);
  EXPECT_TRUE(warnings_.empty());
  kit.LevelStarted(2, 99);  // one over: the oldest unsent goes
  // Each of the last two events pushes out one row, ids 2 and 3. Only the first drop brings a
  // warning, so a long time offline does not fill the log.
  kit.LevelStarted(3, 99);
  EXPECT_EQ(kit.EventsDropped(), 2);
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_THAT(warnings_[0], HasSubstr("10000 events wait to be sent"));

  const auto states = SendStates(DbPath());
  // 10,000 rows put in, three recorded and two dropped leave 10,001: the 10,000 unsent and the
  // sent one, which does not count towards the limit.
  EXPECT_EQ(states.size(), 10001u);
  EXPECT_EQ(states.count(1), 1u) << "a sent event is not the queue's";
  EXPECT_EQ(states.count(2), 0u);
  EXPECT_EQ(states.count(3), 0u);
  EXPECT_EQ(states.count(4), 1u);
  std::size_t unsent = 0;
  for (const auto& [id, state] : states) unsent += state == 0;
  EXPECT_EQ(unsent, 10000u);
}

TEST_F(UploadTest, TheDropsOfASessionAreCountedInAWarningAtItsEnd) {
  {
    sr::AnalyticsKit kit(dir_.string(), nullptr);
    kit.Initialize();
  }
  // The sent column is left out, so its default applies, and all 10,000 rows count as unsent. The
  // queue is full before the next kit records anything.
  Exec(DbPath(),
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
       "INSERT INTO events (session, seq, event, level, score, time) "
       "SELECT 'old', i, 'level_started', 1, 99, '2026-01-01T00:00:00.000Z' FROM n");
  {
    sr::AnalyticsKit kit(dir_.string(), [this](const std::string& text) { warnings_.push_back(text); });
    kit.Initialize();
    // Three events over a full queue mean three drops.
    for (int i = 0; i < 3; ++i) kit.LevelStarted(1, 99);
  }
  // The first warning comes with the first drop, the second with the total when the kit ends,
  // hence the scope around it.
  ASSERT_EQ(warnings_.size(), 2u);
  EXPECT_THAT(warnings_[1], HasSubstr("3 unsent events were dropped this session"));
}

TEST_F(UploadTest, AStoreOfAnEarlierVersionGetsItsNewColumnsAndSendsItsRows) {
  // The table is made by hand, without the sent and version columns, before any kit has opened the
  // file. The kit must add to it and keep the row.
  Exec(DbPath(),
       "CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, session TEXT NOT NULL, seq INTEGER NOT "
       "NULL,"
       " event TEXT NOT NULL, level INTEGER NOT NULL, score INTEGER NOT NULL, time TEXT NOT NULL,"
       " UNIQUE (session, seq));"
       "INSERT INTO events (session, seq, event, level, score, time) VALUES"
       " ('0123456789abcdef0123456789abcdef', 1, 'level_started', 4, 99, '2026-01-01T00:00:00.000Z')");
  auto kit = MakeKit();
  ASSERT_TRUE(sr::test::Eventually([&] { return kit->Upload().eventsAcknowledged == 1; }));
  const auto event = collector_.Batches().at(0)["events"][0];
  EXPECT_EQ(event["level"], 4);
  // The old row never recorded a version, so it goes out as unknown and not under the version of
  // the kit that sends it.
  EXPECT_EQ(event["version"], "unknown");
  EXPECT_EQ(event["platform"], "linux");
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(UploadTest, ABatchStaysWithinItsByteLimitAndAnEventLargerThanABatchIsSetAside) {
  {
    sr::AnalyticsKit kit(dir_.string(), nullptr);
    kit.Initialize();
    for (int i = 0; i < 3; ++i) kit.LevelStarted(1, 99);
  }
  // The queue is used with no uploader running. Next only reads, so repeated calls start from the
  // same oldest row until Mark changes its state.
  const sr::UploadQueue queue(DbPath());
  sr::Result<sr::UploadBatch> one = queue.Next(100, 100000);
  ASSERT_TRUE(one);
  // The size of all three events is measured and not written down, so the limits below stay exact
  // if the format changes.
  const std::size_t whole = one->body.size();
  ASSERT_EQ(one->ids.size(), 3u);
  EXPECT_FALSE(one->tooLarge);

  // A body exactly at the limit still fits, so the limit is inclusive. One byte less leaves the
  // third event out whole, and what remains must still be valid JSON.
  for (const auto& [limit, events] :
       std::vector<std::pair<std::size_t, std::size_t>>{{whole, 3}, {whole - 1, 2}, {100000, 3}}) {
    sr::Result<sr::UploadBatch> batch = queue.Next(100, limit);
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->ids.size(), events) << limit;
    EXPECT_LE(batch->body.size(), limit);
    EXPECT_TRUE(nlohmann::json::accept(batch->body));
  }
  // Here the event count stops the batch, long before the bytes do.
  EXPECT_EQ(queue.Next(2, 100000)->ids.size(), 2u);

  // No event fits into 20 bytes. The batch then names just the oldest row and is flagged too
  // large, so that the row can be set aside and not block those behind it.
  sr::Result<sr::UploadBatch> tiny = queue.Next(100, 20);
  ASSERT_TRUE(tiny);
  EXPECT_TRUE(tiny->tooLarge);
  EXPECT_EQ(tiny->ids.size(), 1u);
}

TEST_F(UploadTest, HandledEventsMakeRoomBeyondTheNewestThousand) {
  {
    sr::AnalyticsKit kit(dir_.string(), nullptr);
    kit.Initialize();
  }
  Exec(DbPath(),
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1001) "
       "INSERT INTO events (session, seq, event, level, score, time, sent) "
       "SELECT 'old', i, 'level_started', 1, 99, '2026-01-01T00:00:00.000Z', 0 FROM n");
  const sr::UploadQueue queue(DbPath());
  sr::UploadBatch firstThousand;
  for (std::int64_t id = 1; id <= 1000; ++id) firstThousand.ids.push_back(id);
  // Marks ids 1 to 1000 and leaves 1001 unsent. A thousand handled rows is just within what is
  // kept.
  ASSERT_TRUE(queue.Mark(firstThousand, sr::UploadQueue::kSent));
  EXPECT_EQ(SendStates(DbPath()).size(), 1001u);  // a thousand handled: all kept
  // Refused rows count as handled too, so this makes 1,001 of them and the oldest, id 1, is
  // deleted. Only the ids are filled in for the marking.
  ASSERT_TRUE(queue.Mark(sr::UploadBatch{{1001}, "", false}, sr::UploadQueue::kRefused));
  const auto states = SendStates(DbPath());
  EXPECT_EQ(states.size(), 1000u);
  EXPECT_EQ(states.count(1), 0u);
  EXPECT_EQ(states.at(1001), sr::UploadQueue::kRefused);
}

TEST(UploadBackoff, WaitsDoubleFromTheFirstToTheLastWithJitterInTheUpperHalf) {
  sr::UploadBackoff backoff(1, 300, 7);
  // Each wait lies between half its ceiling and the ceiling, which doubles from 2 up to 300. The
  // eighth lies in 128 to 256; the ninth would have 512, is cut to 300, and so lies in 150 to 300.
  const double lows[] = {1, 2, 4, 8, 16, 32, 64, 128, 150, 150, 150};
  for (double low : lows) {
    const double wait = backoff.NextDelay();
    EXPECT_GE(wait, low);
    EXPECT_LE(wait, std::min(300.0, 2 * low));
  }
  // NextDelay itself counts the failure, so call it once per failed try and not just to look at
  // the delay.
  EXPECT_EQ(backoff.Failures(), 11);
  backoff.Reset();
  // After a reset the next wait is from the first step again, 1 to 2 seconds.
  EXPECT_LT(backoff.NextDelay(), 2);

  // Two phones that failed together wait apart.
  sr::UploadBackoff other(1, 300, 8);
  sr::UploadBackoff same(1, 300, 7);
  // The seeds 8 and 7 are fixed, so this comparison gives the same result on each run.
  EXPECT_NE(other.NextDelay(), same.NextDelay());
  // What the collector asks for, within the same bounds.
  EXPECT_EQ(same.DelayAsked(30), 30);
  // Asked delays get no jitter, hence the exact values: 30 is taken as it is, 0 is raised to the
  // first delay and 3600 cut to the last.
  EXPECT_EQ(same.DelayAsked(0), 1);
  EXPECT_EQ(same.DelayAsked(3600), 300);
}

TEST(CollectorAddress, TakesPlainHttpAndHttpsAddressesOnly) {
  // The accepted addresses show what parsing fills in: port 80 for http, 443 for https, and one
  // slash before v1 even if the path ended in one. Ports run from 1 to 65535, with 0, 65536 and an
  // empty port refused. User names, queries, fragments and spaces are refused as well.
  struct Case {
    const char* url;
    const char* eventsUrl;  // nullptr: refused
  } cases[] = {
      {"http://127.0.0.1:8090", "http://127.0.0.1:8090/v1/events"},
      {"http://localhost", "http://localhost:80/v1/events"},
      {"https://stats.example.com/stickrail/", "https://stats.example.com:443/stickrail/v1/events"},
      {"http://[::1]:9000", "http://[::1]:9000/v1/events"},
      {"http://h:65535", "http://h:65535/v1/events"},
      {"http://h:65536", nullptr},
      {"http://h:0", nullptr},
      {"http://h:", nullptr},
      {"ftp://h", nullptr},
      {"h:8090", nullptr},
      {"http://", nullptr},
      {"http://user:secret@h", nullptr},
      {"http://h/a?b=c", nullptr},
      {"http://h/a#b", nullptr},
      {"http://h h", nullptr},
      {"http://[::1", nullptr},
  };
  for (const Case& c : cases) {
    sr::Result<sr::CollectorAddress> address = sr::CollectorAddress::Parse(c.url);
    if (c.eventsUrl) {
      ASSERT_TRUE(address) << c.url << ": " << address.Message();
      EXPECT_EQ(address->EventsUrl(), c.eventsUrl);
    } else {
      EXPECT_FALSE(address) << c.url;
      // The message has to quote the address it refuses, so that a mistyped setting can be
      // recognised from it.
      EXPECT_THAT(address.Message(), HasSubstr(c.url));
    }
  }
}

}  // namespace
