/*
 * Turns the JSON text of a batch into CollectedEvent values, all or nothing: the first fault ends
 * the work with an error that says where it is. Validate goes from cheap checks to costly ones,
 * from size through nesting depth and parsing to the batch's shape and then each event. The order
 * also protects the later steps, since fields are read by name only after their presence is
 * established. The helpers above it check single values and leave lengths or emptiness to their
 * callers where noted.
 */
#include "collector/batch_validator.h"

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace collector {
namespace {

using nlohmann::json;

// Deeper than {"events": [{...}]} is never a batch; refused before a tree is built for it.
constexpr std::size_t kMaxDepth = 3;

// A streaming handler that stores no values. Returning true from a callback lets the parser go on,
// and false stops it at once, so only Enter and parse_error can end the pass early.
class DepthCheck : public nlohmann::json_sax<json> {
 public:
  // Tells a stop for depth from malformed text, since sax_parse returns false for both; Validate
  // therefore tests this flag first.
  bool tooDeep = false;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return Enter(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return Leave(); }
  bool start_array(std::size_t) override { return Enter(); }
  bool end_array() override { return Leave(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool Enter() {
    // In {"events": [{"level": []}]} the outer object is depth 1, the array 2, the event 3 and the
    // inner array 4, which stops the parse. The flag is assigned anew on every call and stays true
    // only because the false result ends the pass.
    tooDeep = ++depth_ > kMaxDepth;
    return !tooDeep;
  }
  bool Leave() {
    --depth_;
    return true;
  }
  std::size_t depth_ = 0;
};

// Serves two checks in Validate: a key outside this list is refused, and so is an event that lacks
// one of these.
constexpr std::array<const char*, 8> kFields = {"session", "seq",  "event",   "level",
                                                "score",   "time", "version", "platform"};

// Empty text passes; the caller checks the length.
bool IsLowerHex(const std::string& text) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Empty text passes here too, so the caller tests for it separately.
bool IsVersionText(const std::string& text) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
          c == '-' || c == '+' || c == '_'))
      return false;
  return true;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(int year, int month, int day) {
  // Years are counted from March, which puts the leap day last. January and February belong to the
  // year before: 2024-02-29 becomes year 2023, month index 11 and day of year 365, and the result
  // is 19782.
  year -= month <= 2;
  // An era is 400 years, or 146097 days. Subtracting 399 makes the division round down for
  // negative years, where plain division would round towards zero.
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int yearOfEra = year - era * 400;
  // From March on, month lengths repeat as 31, 30, 31, 30, 31, which is 153 days per five months;
  // the integer division reproduces that pattern without a table.
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // The subtracted constant is the day count at 1970-01-01, so that date gives 0.
  return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

// Does not check bounds: the caller must know that `at + count` lies within the text, as ParseTime
// does after its length test. Signs and spaces are refused. On failure `out` may hold the digits
// read so far.
bool ReadDigits(const std::string& text, std::size_t at, std::size_t count, int& out) {
  out = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

// An integer field of the event within [min, max]; `why` says what is wrong otherwise.
template <typename T>
bool IntegerIn(const json& value, T min, T max, T& out, std::string& why) {
  // The JSON type decides, not the value: 5.0 and 1e3 are stored as floating point and refused.
  if (!value.is_number_integer()) {
    why = "must be a whole number";
    return false;
  }
  // Either sign: a negative number is number_integer, a large positive one number_unsigned.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    // `min` is cast only when positive, because a negative one would turn into a huge unsigned
    // number and refuse everything.
    if (min > 0 && number < static_cast<std::uint64_t>(min)) {
      why = std::to_string(number) + " is below " + std::to_string(min);
      return false;
    }
    if (number > static_cast<std::uint64_t>(max)) {
      why = std::to_string(number) + " is above " + std::to_string(max);
      return false;
    }
    out = static_cast<T>(number);
  } else {
    const auto number = value.get<std::int64_t>();
    // Compared as signed numbers, so a seq of -5 is seen as below 1 instead of wrapping round to a
    // huge value.
    if (number < static_cast<std::int64_t>(min)) {
      why = std::to_string(number) + " is below " + std::to_string(min);
      return false;
    }
    if (number > 0 && static_cast<std::uint64_t>(number) > static_cast<std::uint64_t>(max)) {
      why = std::to_string(number) + " is above " + std::to_string(max);
      return false;
    }
    // The range checks have passed, so the cast cannot cut the number short.
    out = static_cast<T>(number);
  }
  return true;
}

}  // namespace

// An exact, case-sensitive match. Validate refuses a whole batch for one unknown name, so a new
// event must be listed here before clients send it.
bool BatchValidator::IsKnownEvent(const std::string& name) {
  return name == "level_started" || name == "level_complete";
}

bool BatchValidator::IsKnownPlatform(const std::string& name) {
  static const std::set<std::string> kPlatforms = {"linux", "web", "windows", "macos", "android", "ios"};
  return kPlatforms.contains(name);
}

// Returns the time as whole seconds plus separate milliseconds. The outputs mean something only on
// true, since `millis` may be written before a later check fails.
bool BatchValidator::ParseTime(const std::string& text, std::int64_t& unixSeconds, int& millis) {
  // Exactly the kit's form: YYYY-MM-DDTHH:MM:SS.mmmZ
  if (text.size() != 24 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != '.' || text[23] != 'Z')
    return false;
  int year, month, day, hour, minute, second;
  if (!ReadDigits(text, 0, 4, year) || !ReadDigits(text, 5, 2, month) || !ReadDigits(text, 8, 2, day) ||
      !ReadDigits(text, 11, 2, hour) || !ReadDigits(text, 14, 2, minute) ||
      !ReadDigits(text, 17, 2, second) || !ReadDigits(text, 20, 3, millis))
    return false;
  // The month has to be checked before it indexes kDaysIn below. A leap second, written as second
  // 60, is refused.
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || hour > 23 || minute > 59 ||
      second > 59)
    return false;
  static constexpr int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Century years are leap only when divisible by 400: 2000 was, 1900 was not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int daysInMonth = kDaysIn[month - 1] + (month == 2 && leap ? 1 : 0);
  if (day < 1 || day > daysInMonth) return false;
  // The day count is 64-bit, which keeps the product from overflowing an int. Noon on 2024-02-29
  // gives 19782 * 86400 + 43200 = 1709208000.
  unixSeconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  return true;
}

sr::Result<std::vector<CollectedEvent>> BatchValidator::Validate(const std::string& body) {
  using sr::Status;
  if (body.size() > kMaxBodyBytes)
    return Status::Error("the body is " + std::to_string(body.size()) + " bytes, over the limit of " +
                         std::to_string(kMaxBodyBytes));
  DepthCheck depth;
  // The last argument makes the parse strict, so anything but white space after the JSON value
  // fails.
  const bool wellFormed = json::sax_parse(body, &depth, json::input_format_t::json, true);
  if (depth.tooDeep) return Status::Error("the body nests deeper than a batch does");
  if (!wellFormed) return Status::Error("the body is not JSON");
  // With exceptions turned off, a failed parse yields a discarded value instead of throwing.
  const json batch = json::parse(body, nullptr, false);
  if (batch.is_discarded()) return Status::Error("the body is not JSON");

  if (!batch.is_object()) return Status::Error("the body must be an object {\"events\": [...]}");
  for (const auto& [key, value] : batch.items())
    if (key != "events") return Status::Error("unknown field \"" + key + "\" in the batch");
  if (!batch.contains("events") || !batch["events"].is_array())
    return Status::Error("the batch needs an array \"events\"");
  const json& events = batch["events"];
  if (events.empty()) return Status::Error("the batch holds no events");
  if (events.size() > kMaxEvents)
    return Status::Error("the batch holds " + std::to_string(events.size()) + " events, over the limit of " +
                         std::to_string(kMaxEvents));

  std::vector<CollectedEvent> out;
  out.reserve(events.size());
  // Holds the highest seq seen so far for each session, within this batch only; earlier batches
  // are not consulted.
  std::map<std::string, std::uint64_t> lastSeq;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const std::string where = "events[" + std::to_string(i) + "]";
    const json& item = events[i];
    if (!item.is_object()) return Status::Error(where + " must be an object");
    for (const auto& [key, value] : item.items())
      if (std::find(kFields.begin(), kFields.end(), key) == kFields.end())
        return Status::Error(where + ": unknown field \"" + key + "\"");
    // Must come before the reads below: `item` is const, and operator[] on a const object requires
    // the key to exist.
    for (const char* field : kFields)
      if (!item.contains(field))
        return Status::Error(where + ": the field \"" + std::string(field) + "\" is missing");

    CollectedEvent event;
    std::string why;
    // On failure this writes the complete message, place included. IntegerIn writes only the
    // ending, so its callers put the field's place in front.
    auto text = [&](const char* field, std::string& value) {
      if (!item[field].is_string()) {
        why = where + "." + field + " must be a string";
        return false;
      }
      value = item[field].get<std::string>();
      return true;
    };
    if (!text("session", event.session)) return Status::Error(why);
    if (event.session.size() != 32 || !IsLowerHex(event.session))
      return Status::Error(where + ".session must be 32 lowercase hexadecimal digits");
    if (!IntegerIn<std::uint64_t>(item["seq"], 1, kMaxSeq, event.seq, why))
      return Status::Error(where + ".seq " + why);
    if (!text("event", event.event)) return Status::Error(why);
    // The message quotes at most 40 bytes of the name, so a long one does not swell the reply.
    if (!IsKnownEvent(event.event))
      return Status::Error(where + ".event \"" + event.event.substr(0, 40) +
                           "\" is not an event of the game");
    if (!IntegerIn<int>(item["level"], kMinLevel, kMaxLevel, event.level, why))
      return Status::Error(where + ".level " + why);
    if (!IntegerIn<int>(item["score"], kMinScore, kMaxScore, event.score, why))
      return Status::Error(where + ".score " + why);
    std::string time;
    if (!text("time", time)) return Status::Error(why);
    if (!ParseTime(time, event.unixSeconds, event.millis))
      return Status::Error(where + ".time must be a UTC time such as 2026-01-31T12:00:00.000Z, from " +
                           std::to_string(kFirstYear) + " to " + std::to_string(kLastYear));
    if (!text("version", event.version)) return Status::Error(why);
    if (event.version.empty() || event.version.size() > kMaxVersionLength || !IsVersionText(event.version))
      return Status::Error(where + ".version must be 1 to " + std::to_string(kMaxVersionLength) +
                           " letters, digits or . - + _");
    if (!text("platform", event.platform)) return Status::Error(why);
    if (!IsKnownPlatform(event.platform))
      return Status::Error(where + ".platform \"" + event.platform.substr(0, 40) +
                           "\" is not a known platform");

    // A session counts its events from 1 on; within a batch they only grow (a repeat is the client's fault).
    auto [last, first] = lastSeq.try_emplace(event.session, event.seq);
    // The first event of a session may carry any seq in range. After it, 3 then 5 passes because
    // gaps are allowed, while another 5 or a 4 is refused. Events of different sessions may be
    // interleaved.
    if (!first) {
      if (event.seq <= last->second)
        return Status::Error(where + ".seq " + std::to_string(event.seq) + " does not follow " +
                             std::to_string(last->second) + " of the same session");
      last->second = event.seq;
    }
    // Moving is fine here because lastSeq keeps its own copy of the session and each turn starts
    // with a fresh event.
    out.push_back(std::move(event));
  }
  return out;
}

}  // namespace collector
