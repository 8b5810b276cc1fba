// The browser's way of sending, on the desktop: the page's fetch, beacon and clock are the test's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/analytics/analytics_kit.h"
#include "platform/analytics/fetch_event_uploader.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A page whose fetches wait for the test to answer them.
struct FakePage : sr::FetchEventUploader::Page {
  // Only the sequence numbers of a body are kept, enough to tell which events a request carried
  // and in what order.
  struct Sent {
    std::string url;
    std::vector<std::int64_t> seqs;
  };
  std::vector<Sent> fetches, beacons;
  // An entry is used up by TakeAnswer, so each fetch is answered once. Put the answer in before
  // the Pump that should see it.
  std::map<int, int> answers;  // by fetch id, once the test answered
  // The clock moves only when a test moves it, so retry waits are checked to the millisecond
  // without sleeping.
  double now = 1000;

  static std::vector<std::int64_t> Seqs(const std::string& body) {
    std::vector<std::int64_t> seqs;
    const nlohmann::json batch = nlohmann::json::parse(body);
    for (const auto& event : batch["events"]) seqs.push_back(event["seq"]);
    return seqs;
  }
  // Ids start at 1, because the size is read after the push: fetch 1 is fetches[0], and its answer
  // belongs in answers[1].
  int StartFetch(const std::string& url, const std::string& body) override {
    fetches.push_back({url, Seqs(body)});
    return static_cast<int>(fetches.size());
  }
  // -1 means the fetch is still under way. It differs from 0, which the retry test hands over as a
  // failed fetch.
  int TakeAnswer(int fetch) override {
    const auto found = answers.find(fetch);
    if (found == answers.end()) return -1;
    const int answer = found->second;
    answers.erase(found);
    return answer;
  }
  void SendBeacon(const std::string& url, const std::string& body) override {
    beacons.push_back({url, Seqs(body)});
  }
  double NowMilliseconds() override { return now; }
};

class FetchUploaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = sr::test::MakeTempDir("stickrail-fetch-");
    kit_ = std::make_unique<sr::AnalyticsKit>(dir_.string(), nullptr);
    kit_->Initialize();
    auto page = std::make_unique<FakePage>();
    // The raw pointer is taken before the move, as the uploader owns the page from then on. It is
    // valid only until TearDown resets the uploader.
    page_ = page.get();
    sr::UploadSettings settings;
    // Two per batch makes three events split into {1, 2} and {3}, the smallest queue with a next
    // batch to watch.
    settings.maxBatchEvents = 2;
    uploader_ = std::make_unique<sr::FetchEventUploader>(
        std::move(page), kit_->DatabasePath(), sr::CollectorAddress::Parse("http://127.0.0.1:9/s").Value(),
        settings);
  }
  void TearDown() override {
    // The uploader was given the path of the kit's database, so it goes first, then the kit, and
    // the directory last.
    uploader_.reset();
    kit_.reset();
    fs::remove_all(dir_);
  }
  void Record(int events) {
    for (int i = 0; i < events; ++i) kit_->LevelStarted(1, 99);
    uploader_->Wake();
  }
  // Send states by seq: 0 unsent, 1 sent, 2 refused.
  std::vector<int> States() {
    // Reads through a read-only connection of its own. Ordering by seq is enough here, since one
    // kit, and so one session, writes all the rows.
    std::vector<int> states;
    sqlite3* db = nullptr;
    sqlite3_open_v2(kit_->DatabasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT sent FROM events ORDER BY seq", -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) states.push_back(sqlite3_column_int(select, 0));
    sqlite3_finalize(select);
    sqlite3_close(db);
    return states;
  }

  fs::path dir_;
  std::unique_ptr<sr::AnalyticsKit> kit_;
  FakePage* page_ = nullptr;
  std::unique_ptr<sr::FetchEventUploader> uploader_;
};

using Seqs = std::vector<std::int64_t>;

TEST_F(FetchUploaderTest, OneFetchAtATimeAndTheNextBatchOnlyAfterTheAcknowledgement) {
  Record(3);
  uploader_->Pump();
  uploader_->Pump();  // no answer yet: no second fetch
  ASSERT_EQ(page_->fetches.size(), 1u);
  EXPECT_EQ(page_->fetches[0].url, "http://127.0.0.1:9/s/v1/events");
  EXPECT_EQ(page_->fetches[0].seqs, (Seqs{1, 2}));
  EXPECT_EQ(States(), (std::vector<int>{0, 0, 0}));
  page_->answers[1] = 200;
  // One Pump does both steps: it takes the answer, which marks events 1 and 2, and starts the
  // fetch for event 3.
  uploader_->Pump();
  EXPECT_EQ(States(), (std::vector<int>{1, 1, 0}));
  ASSERT_EQ(page_->fetches.size(), 2u);
  EXPECT_EQ(page_->fetches[1].seqs, (Seqs{3}));
  page_->answers[2] = 200;
  uploader_->Pump();
  uploader_->Pump();
  EXPECT_EQ(page_->fetches.size(), 2u) << "nothing left";
  EXPECT_EQ(uploader_->Progress().eventsAcknowledged, 3);
}

TEST_F(FetchUploaderTest, ARefusedBatchIsSetAsideAndTheNextGoesAtOnce) {
  Record(3);
  uploader_->Pump();
  page_->answers[1] = 400;
  // The clock has not moved, so the second fetch shows that a refusal, unlike a failure, brings no
  // wait.
  uploader_->Pump();
  EXPECT_EQ(States(), (std::vector<int>{2, 2, 0}));
  ASSERT_EQ(page_->fetches.size(), 2u);
  EXPECT_EQ(page_->fetches[1].seqs, (Seqs{3}));
  EXPECT_EQ(uploader_->Progress().eventsRefused, 2);
}

TEST_F(FetchUploaderTest, WithoutAnAnswerTheSameBatchGoesAgainOnlyAfterTheWait) {
  Record(1);
  // In each round the first Pump starts a fetch and the second takes its failure. The clock then
  // stops 1 ms short of the retry and moves on by 1, so the next round's first Pump finds it due.
  for (const int failure : {0, 503, 429}) {
    uploader_->Pump();
    const std::size_t fetches = page_->fetches.size();
    page_->answers[static_cast<int>(fetches)] = failure;
    uploader_->Pump();
    EXPECT_EQ(page_->fetches.size(), fetches) << failure << ": it waits first";
    const double wait = uploader_->Progress().lastRetryDelay;
    EXPECT_GE(wait, 1);
    // The delay is in seconds and the page's clock in milliseconds, hence the factor of 1000.
    page_->now += wait * 1000 - 1;
    uploader_->Pump();
    EXPECT_EQ(page_->fetches.size(), fetches) << failure << ": a moment before its time";
    page_->now += 1;
  }
  uploader_->Pump();
  ASSERT_EQ(page_->fetches.size(), 4u);
  for (const auto& fetch : page_->fetches) EXPECT_EQ(fetch.seqs, (Seqs{1}));
  // The fourth fetch is still unanswered, so only the three failed ones count.
  EXPECT_EQ(uploader_->Progress().consecutiveFailures, 3);
  EXPECT_EQ(States(), (std::vector<int>{0}));
}

TEST_F(FetchUploaderTest, AHiddenPageBeaconsWhatIsLeftAndKeepsItUnsent) {
  Record(3);
  uploader_->PageHidden();  // nothing under way: the oldest unsent
  uploader_->Pump();
  uploader_->PageHidden();  // a fetch under way: its batch
  ASSERT_EQ(page_->beacons.size(), 2u);
  EXPECT_EQ(page_->beacons[0].seqs, (Seqs{1, 2}));
  EXPECT_EQ(page_->beacons[1].seqs, (Seqs{1, 2}));
  EXPECT_EQ(page_->beacons[1].url, "http://127.0.0.1:9/s/v1/events");
  // A beacon brings no answer back, so it can't mark anything sent.
  EXPECT_EQ(States(), (std::vector<int>{0, 0, 0}));
}

TEST_F(FetchUploaderTest, SharingSwitchedOffSendsNothingAtAll) {
  uploader_->SetSharing(false);
  Record(2);
  uploader_->Pump();
  uploader_->PageHidden();
  EXPECT_TRUE(page_->fetches.empty());
  EXPECT_TRUE(page_->beacons.empty());
  uploader_->SetSharing(true);
  // The two events recorded while sharing was off were stored all the same, and now go out as one
  // batch.
  uploader_->Pump();
  EXPECT_EQ(page_->fetches.size(), 1u);
}

}  // namespace
