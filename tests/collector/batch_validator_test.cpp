/*
 * Checks how a batch of events sent to the collector is judged and how events become table rows.
 * Small builders make one valid event, wrap events into a body or change a single field, so that a
 * refused body mostly breaks one rule alone. Validate takes the raw body text and gives either the
 * parsed events or a message, and the tests read whichever side they expect. The rows are tested
 * apart from that, on an event filled in by hand, so they can hold text the validator refuses.
 */
#include "collector/batch_validator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "collector/event_table.h"

using collector::BatchValidator;
using nlohmann::json;
using ::testing::HasSubstr;

namespace {

json GoodEvent(std::int64_t seq = 1) {
  return {{"session", "0123456789abcdef0123456789abcdef"},
          {"seq", seq},
          {"event", "level_started"},
          {"level", 1},
          {"score", 99},
          {"time", "2026-01-03T22:39:22.123Z"},
          {"version", "1.0.0"},
          {"platform", "linux"}};
}

// A pair with a string first makes the library build an object, so the body reads {"events":
// [...]}.
std::string Batch(const json& events) { return json{{"events", events}}.dump(); }

// One event changed from the good one: field = value (a null value removes the field).
std::string With(const std::string& field, const json& value) {
  json event = GoodEvent();
  // Null serves as the mark for removal, so this helper cannot send a field whose value is a
  // literal null.
  if (value.is_null())
    event.erase(field);
  else
    event[field] = value;
  return Batch(json::array({event}));
}

TEST(BatchValidator, TakesAGoodBatchWithEveryFieldRead) {
  auto batch = BatchValidator::Validate(Batch(json::array({GoodEvent(1), GoodEvent(2)})));
  ASSERT_TRUE(batch) << batch.Message();
  ASSERT_EQ(batch->size(), 2u);
  const auto& event = batch->front();
  EXPECT_EQ(event.session, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(event.seq, 1u);
  EXPECT_EQ(event.event, "level_started");
  EXPECT_EQ(event.level, 1);
  EXPECT_EQ(event.score, 99);
  EXPECT_EQ(event.unixSeconds, 1767479962);  // date -u -d 2026-01-03T22:39:22 +%s
  EXPECT_EQ(event.millis, 123);
  EXPECT_EQ(event.version, "1.0.0");
  EXPECT_EQ(event.platform, "linux");
}

// Limits are tried from both sides: level 10000 is taken and 10001 refused. Types count as well as
// values, so seq 1.0 is refused though it is whole. Level 18446744073709551615 must come out as
// too high; cast to a signed 64-bit number first, it would turn into -1 and give the wrong reason.
TEST(BatchValidator, RefusesEveryRuleItHoldsWithTheReason) {
  // The sequence numbers rise from 1 to 100, so the order rule is met and only the count decides.
  json hundred = json::array();
  for (int i = 1; i <= 100; ++i) hundred.push_back(GoodEvent(i));
  json hundredAndOne = hundred;
  hundredAndOne.push_back(GoodEvent(101));
  // Its seq of 1 comes after a 5 in the batch that uses it and is still taken, since the order is
  // kept per session.
  json otherSession = GoodEvent(1);
  otherSession["session"] = std::string(32, 'f');

  struct Case {
    std::string body;
    const char* reason;  // nullptr: taken
  } cases[] = {
      {"", "not JSON"},
      {"{\"events\": [", "not JSON"},
      {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]", "nests deeper"},
      {"[]", "must be an object"},
      {"{}", "needs an array \"events\""},
      {"{\"events\": {}}", "needs an array \"events\""},
      {"{\"events\": []}", "holds no events"},
      {"{\"events\": [1]}", "events[0] must be an object"},
      {"{\"events\": [], \"more\": 1}", "unknown field \"more\" in the batch"},
      {Batch(hundred), nullptr},
      {Batch(hundredAndOne), "holds 101 events, over the limit of 100"},
      {With("extra", 1), "unknown field \"extra\""},
      {With("platform", nullptr), "the field \"platform\" is missing"},
      {With("session", 7), "events[0].session must be a string"},
      {With("session", std::string(31, 'a')), "32 lowercase hexadecimal"},
      {With("session", std::string(33, 'a')), "32 lowercase hexadecimal"},
      {With("session", std::string(32, 'A')), "32 lowercase hexadecimal"},
      {With("seq", 0), "events[0].seq 0 is below 1"},
      {With("seq", 9007199254740991ULL), nullptr},
      {With("seq", 9007199254740992ULL), "is above 9007199254740991"},
      {With("seq", 1.0), "events[0].seq must be a whole number"},
      {With("seq", "1"), "events[0].seq must be a whole number"},
      {With("event", "level_failed"), "\"level_failed\" is not an event of the game"},
      {With("event", "level_complete"), nullptr},
      {With("level", -1), "events[0].level -1 is below 1"},
      {With("level", 0), "events[0].level 0 is below 1"},
      {With("level", 10000), nullptr},
      {With("level", 10001), "events[0].level 10001 is above 10000"},
      {With("level", 18446744073709551615ULL), "is above 10000"},
      {With("level", 2.5), "must be a whole number"},
      {With("score", -1), "events[0].score -1 is below 0"},
      {With("score", 100000000), nullptr},
      {With("score", 100000001), "is above 100000000"},
      {With("score", true), "must be a whole number"},
      {With("time", "2026-01-03 22:39:22"), "events[0].time must be a UTC time"},
      {With("time", "2026-02-29T00:00:00.000Z"), "must be a UTC time"},
      {With("time", "2028-02-29T00:00:00.000Z"), nullptr},
      {With("time", "2026-13-01T00:00:00.000Z"), "must be a UTC time"},
      {With("time", "2026-01-01T24:00:00.000Z"), "must be a UTC time"},
      {With("time", "2019-12-31T23:59:59.999Z"), "from 2020 to 2099"},
      {With("time", "2020-01-01T00:00:00.000Z"), nullptr},
      {With("time", "2100-01-01T00:00:00.000Z"), "must be a UTC time"},
      {With("time", "2026-01-03T22:39:22.123+01:00"), "must be a UTC time"},
      {With("version", ""), "events[0].version must be 1 to 32"},
      {With("version", std::string(32, '1')), nullptr},
      {With("version", std::string(33, '1')), "must be 1 to 32"},
      {With("version", "1.0'; DROP TABLE events"), "must be 1 to 32"},
      {With("platform", "amiga"), "\"amiga\" is not a known platform"},
      {With("platform", "web"), nullptr},
      {Batch(json::array({GoodEvent(5), GoodEvent(3)})),
       "events[1].seq 3 does not follow 5 of the same session"},
      {Batch(json::array({GoodEvent(5), GoodEvent(5)})), "events[1].seq 5 does not follow 5"},
      {Batch(json::array({GoodEvent(5), otherSession})), nullptr},
      {std::string(BatchValidator::kMaxBodyBytes + 1, ' '), "over the limit of 65536"},
  };
  // Some bodies break two rules and so fix which is reported: the oversized one is all spaces,
  // which is no JSON either, yet the size must be named; the empty events array beside "more" must
  // be refused for the unknown field.
  for (const Case& c : cases) {
    // The cut keeps the body of more than 65536 spaces from filling the failure output.
    SCOPED_TRACE(c.body.substr(0, 160));
    auto batch = BatchValidator::Validate(c.body);
    if (!c.reason) {
      EXPECT_TRUE(batch) << batch.Message();
    } else {
      // ASSERT leaves the whole test, so the cases after a wrongly accepted body are not run.
      ASSERT_FALSE(batch);
      EXPECT_THAT(batch.Message(), HasSubstr(c.reason));
    }
  }
}

TEST(BatchValidator, ABodyOfExactlyTheLimitIsRead) {
  std::string body = Batch(json::array({GoodEvent()}));
  // Trailing spaces are legal JSON, so the padding changes the length and nothing else. The body
  // must start out shorter than the limit, as the subtraction is unsigned.
  body.append(BatchValidator::kMaxBodyBytes - body.size(), ' ');
  EXPECT_TRUE(BatchValidator::Validate(body));
}

TEST(EventTable, RowsAreJsonTheLibraryWroteWhateverTheTextHolds) {
  collector::CollectedEvent event;
  event.session = "0123456789abcdef0123456789abcdef";
  event.seq = 9007199254740991ULL;
  event.event = "level_complete";
  event.level = 2;
  event.score = 99;
  event.unixSeconds = 1767479962;
  event.millis = 123;
  event.version = "1.0\"\n'";  // never from the validator, but the rows must not care
  event.platform = "web";
  // The same event twice shows that each row ends in its own newline; the second argument comes
  // back as "received" in both.
  const std::string rows = collector::EventTable::Rows({event, event}, 1767480000);
  // The quote and the newline in version come out escaped with a backslash, while the apostrophe
  // stays as it is. A raw newline would split one row into two.
  EXPECT_EQ(rows,
            "{\"session\":\"0123456789abcdef0123456789abcdef\",\"seq\":9007199254740991,\"event\":\"level_"
            "complete\","
            "\"level\":2,\"score\":99,\"time\":1767479962,\"millis\":123,\"version\":\"1.0\\\"\\n'\","
            "\"platform\":\"web\",\"received\":1767480000}\n"
            "{\"session\":\"0123456789abcdef0123456789abcdef\",\"seq\":9007199254740991,\"event\":\"level_"
            "complete\","
            "\"level\":2,\"score\":99,\"time\":1767479962,\"millis\":123,\"version\":\"1.0\\\"\\n'\","
            "\"platform\":\"web\",\"received\":1767480000}\n");
}

}  // namespace
