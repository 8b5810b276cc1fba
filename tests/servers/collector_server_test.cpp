// The collector as a client meets it: its answers to good, repeated and bad batches, and what reaches
// ClickHouse.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <nlohmann/json.hpp>

#include "servers/servers.h"
#include "support/game_process.h"

using nlohmann::json;
using ::testing::HasSubstr;

namespace {

// Builds an event the collector accepts as it stands, so a test passes only the fields it wants to
// vary. The score, version and platform are fixed, and the stored-row check in the first test
// reads them back as 99, 1.0.0 and linux.
json Event(const std::string& session, std::int64_t seq, const std::string& name = "level_started",
           int level = 1, const std::string& time = "2026-03-01T10:00:00.000Z") {
  return {{"session", session}, {"seq", seq},   {"event", name},      {"level", level},
          {"score", 99},        {"time", time}, {"version", "1.0.0"}, {"platform", "linux"}};
}

// The double braces make nlohmann's json read the pair as a key and its value, so the result is an
// object of the form {"events": [...]}, not an array.
std::string Batch(std::vector<json> events) { return json{{"events", events}}.dump(); }

const std::string kSession = "0123456789abcdef0123456789abcdef";

// Sends the start of a request, then nothing more: a client too slow to finish. The answer, if one comes.
std::string SlowRequest(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return "no connection";
  // The header promises 300 bytes of body but only the first 12 follow, which leaves the server
  // waiting for 288 that never come.
  const std::string start =
      "POST /v1/events HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 300\r\n\r\n"
      "{\"events\": [";
  send(fd, start.data(), start.size(), 0);
  // Bounds each recv, so a server that never answers ends the loop with an error after 20 seconds
  // instead of hanging the suite. It must stay well above the collector's own read timeout, which
  // the caller sets to 1 second.
  timeval wait{20, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  // While this is empty the search for the blank line fails first, so back() is not called on an
  // empty string.
  std::string answer;
  char buffer[4096];
  ssize_t got = 0;
  // Up to the end of the answer's JSON: the connection itself stays open for the keep-alive's while.
  while ((answer.find("\r\n\r\n") == std::string::npos || answer.back() != '}') &&
         (got = recv(fd, buffer, sizeof buffer, 0)) > 0)
    answer.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  return answer;
}

class CollectorServerTest : public ::testing::Test {
 protected:
  std::string db_ = sr::test::TestDatabase();
  // FINAL makes ClickHouse fold rows with the same sorting key while it reads, so a repeated event
  // counts once. Passing an empty string counts the rows as they are stored, repeats included. The
  // result is text, hence the comparisons with quoted numbers.
  std::string Count(const std::string& final = "FINAL") {
    return sr::test::Query("SELECT count() FROM " + db_ + ".events " + final);
  }
};

TEST_F(CollectorServerTest, EveryBadInputIsAnsweredWithItsStatusAndNoneReachesClickHouse) {
  // The test sends all its batches from one address in quick succession and expects no 429, hence
  // the client rate of 0. The short read timeout keeps the wait for the slow client to about a
  // second.
  sr::test::CollectorProcess collector({"--clickhouse", sr::test::ClickHouseUrl(), "--database", db_,
                                        "--client-rate", "0", "--read-timeout", "1"});
  ASSERT_GT(collector.Port(), 0);
  ASSERT_EQ(Count(), "0") << "the collector makes its table when it starts";

  std::vector<json> tenThousand;
  // The numbers rise from 1, so these events break no sequence rule and only the size of the batch
  // can be at fault.
  for (int i = 1; i <= 10000; ++i) tenThousand.push_back(Event(kSession, i));
  std::vector<json> hundredAndOne(tenThousand.begin(), tenThousand.begin() + 101);
  // Two limits are told apart here. An event takes about 170 bytes, so 10,000 of them make some
  // 1.7 MB and meet the byte limit (413), while 101 make only about 17 KB and get as far as the
  // limit on the number of events (400).
  const struct {
    const char* what;
    std::string body;
    std::string type;
    int status;
    const char* reason;
  } cases[] = {
      {"oversized body", std::string(70 * 1024, '{'), "application/json", 413,
       "over the limit of 65536 bytes"},
      {"broken JSON", "{\"events\": [{\"session\": ", "application/json", 400, "not JSON"},
      {"unknown event", Batch({Event(kSession, 1, "level_bought")}), "application/json", 400,
       "is not an event of the game"},
      {"negative level", Batch({Event(kSession, 1, "level_started", -3)}), "application/json", 400,
       "level -3 is below 1"},
      {"10,000 events in one batch", Batch(tenThousand), "application/json", 413, "over the limit"},
      {"101 events in one batch", Batch(hundredAndOne), "application/json", 400, "over the limit of 100"},
      {"a sequence number going back", Batch({Event(kSession, 7), Event(kSession, 6)}), "application/json",
       400, "seq 6 does not follow 7"},
      {"not JSON text", Batch({Event(kSession, 1)}), "application/x-www-form-urlencoded", 415,
       "application/json"},
  };
  for (const auto& c : cases) {
    std::string answer;
    EXPECT_EQ(sr::test::PostBatch(collector.Url(), c.body, &answer, c.type), c.status) << c.what;
    EXPECT_THAT(answer, HasSubstr(c.reason)) << c.what;
    // Checked after each case, so a crash is reported against the input that caused it.
    EXPECT_TRUE(collector.Running()) << c.what;
  }
  // A slow client is cut off after the read timeout, and its request is not taken.
  const std::string slow = SlowRequest(collector.Port());
  EXPECT_THAT(slow, HasSubstr("HTTP/1.1 400"));
  EXPECT_THAT(slow, HasSubstr("could not be read whole"));
  httplib::Client client(collector.Url());
  EXPECT_EQ(client.Get("/v1/events")->status, 404);
  EXPECT_EQ(client.Get("/health")->status, 200);
  // Counts without FINAL, so that any stored row would show.
  EXPECT_EQ(Count(""), "0");

  // A good batch is acknowledged once stored; the same again (a lost acknowledgement) is counted once.
  const std::string good = Batch({Event(kSession, 1), Event(kSession, 2, "level_complete", 2)});
  std::string answer;
  EXPECT_EQ(sr::test::PostBatch(collector.Url(), good, &answer), 200);
  EXPECT_EQ(answer, "{\"accepted\":2}");
  // The same JSON is also taken as text/plain, unlike the form type refused above.
  EXPECT_EQ(sr::test::PostBatch(collector.Url(), good, nullptr, "text/plain;charset=UTF-8"), 200);
  // Two events posted twice give four stored rows, which FINAL folds into two.
  EXPECT_EQ(Count(""), "4");
  EXPECT_EQ(Count(), "2");
  // The time sent as 10:00:00.000Z comes back in two columns, whole seconds in time and the
  // remainder, here 0, in millis.
  EXPECT_EQ(
      sr::test::Query("SELECT session, seq, event, level, score, time, millis, version, platform FROM " +
                      db_ + ".events FINAL ORDER BY seq"),
      kSession + "\t1\tlevel_started\t1\t99\t2026-03-01 10:00:00\t0\t1.0.0\tlinux\n" + kSession +
          "\t2\tlevel_complete\t2\t99\t2026-03-01 10:00:00\t0\t1.0.0\tlinux");
}

TEST_F(CollectorServerTest, AClientThatSendsTooFastIsAskedToWait) {
  sr::test::CollectorProcess collector({"--clickhouse", sr::test::ClickHouseUrl(), "--database", db_,
                                        "--client-rate", "0.5", "--client-burst", "2", "--trusted-proxy",
                                        "127.0.0.1"});
  auto post = [&](const std::string& forwardedFor, std::int64_t seq) {
    httplib::Client client(collector.Url());
    return client.Post("/v1/events", {{"X-Forwarded-For", forwardedFor}}, Batch({Event(kSession, seq)}),
                       "application/json");
  };
  EXPECT_EQ(post("10.0.0.1", 1)->status, 200);
  EXPECT_EQ(post("10.0.0.1", 2)->status, 200);
  auto third = post("10.0.0.1", 3);
  EXPECT_EQ(third->status, 429);
  EXPECT_EQ(third->get_header_value("Retry-After"), "2");
  // Behind the trusted balancer each player is a client of its own; the balancer's own hop is not the client.
  EXPECT_EQ(post("10.0.0.2", 3)->status, 200);
  EXPECT_EQ(post("10.0.0.1, 127.0.0.1", 4)->status, 429);
  // Events 1 and 2 from the first client and 3 from the second; the two refused requests leave
  // nothing behind.
  EXPECT_EQ(Count(), "3");
}

TEST_F(CollectorServerTest, WhileClickHouseCannotTakeABatchItIsNotAcknowledged) {
  // Nothing is expected to listen on port 1, so connections to ClickHouse fail, yet the collector
  // must still start and answer.
  sr::test::CollectorProcess collector({"--clickhouse", "http://127.0.0.1:1", "--database", db_});
  httplib::Client client(collector.Url());
  auto answer = client.Post("/v1/events", Batch({Event(kSession, 1)}), "application/json");
  // httplib's result holds no response when the request itself fails, so this comes before the
  // status is read.
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 503);
  EXPECT_EQ(answer->get_header_value("Retry-After"), "1");
  EXPECT_EQ(client.Get("/health")->status, 503);
}

TEST_F(CollectorServerTest, TheReportOfAKnownSetOfEventsHoldsItsFigures) {
  sr::test::CollectorProcess collector({"--clickhouse", sr::test::ClickHouseUrl(), "--database", db_});
  const std::string a(32, 'a'), b(32, 'b'), c(32, 'c');
  // a wins levels 1 and 2 and stops in 3; b loses level 1 once and wins it the next day; c stops in level 1.
  // A completion carries the number of the level after the one won.
  const std::vector<std::string> batches = {
      Batch({Event(a, 1, "level_started", 1, "2026-03-01T10:00:00.000Z"),
             Event(a, 2, "level_complete", 2, "2026-03-01T10:01:00.000Z"),
             Event(a, 3, "level_started", 2, "2026-03-01T10:02:00.000Z"),
             Event(a, 4, "level_complete", 3, "2026-03-01T10:03:00.000Z"),
             Event(a, 5, "level_started", 3, "2026-03-01T10:04:00.000Z")}),
      Batch({Event(b, 1, "level_started", 1, "2026-03-01T23:59:59.999Z"),
             Event(b, 2, "level_started", 1, "2026-03-02T00:00:00.000Z"),
             Event(b, 3, "level_complete", 2, "2026-03-02T00:01:00.000Z")}),
      Batch({Event(c, 1, "level_started", 1, "2026-03-04T08:00:00.000Z")}),
  };
  for (const auto& batch : batches) ASSERT_EQ(sr::test::PostBatch(collector.Url(), batch), 200);
  ASSERT_EQ(sr::test::PostBatch(collector.Url(), batches[1]), 200);  // sent twice, counted once

  const std::filesystem::path out = std::filesystem::temp_directory_path() / (db_ + "-report");
  const auto report =
      sr::test::RunProgram({STICKRAIL_COLLECTOR_BINARY, "report", "--clickhouse", sr::test::ClickHouseUrl(),
                            "--database", db_, "--out", out.string()});
  ASSERT_EQ(report.status, 0) << report.Output();
  EXPECT_THAT(report.out, HasSubstr("the funnel of 3 sessions"));
  // A file that cannot be opened reads as an empty string, so a missing report fails the
  // comparison below.
  auto read = [&](const char* name) {
    std::ifstream in(out / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Sessions are counted, not events: b started level 1 twice but adds one to its 3. Completions
  // numbered 2, from a and b, count for level 1, leaving c stopped there, 1 / 3 = 0.3333.
  EXPECT_EQ(read("funnel.csv"),
            "level,started,completed,stopped,stopped_share\n"
            "1,3,2,1,0.3333\n"
            "2,1,1,0,0.0000\n"
            "3,1,0,1,1.0000\n");
  // Here each start counts: three from a and b's first, a millisecond before midnight, make 4 on 1
  // March. The day without starts still gets a row.
  EXPECT_EQ(read("starts_per_day.csv"),
            "day,starts\n2026-03-01,4\n2026-03-02,1\n2026-03-03,0\n2026-03-04,1\n");
  const std::string page = read("funnel.html");
  EXPECT_THAT(page, HasSubstr("<b>3</b>sessions"));
  // Five events from a, three from b and one from c; the batch sent twice adds nothing.
  EXPECT_THAT(page, HasSubstr("<b>9</b>events"));
  EXPECT_THAT(page, HasSubstr("Level 1: 1 of 3 stopped there"));
  std::filesystem::remove_all(out);
}

}  // namespace
