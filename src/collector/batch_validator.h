#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "collector/collected_event.h"
#include "platform/core/status.h"

namespace collector {

// Checks a batch as the game's kit sends it, {"events": [...]}, trusting nothing of it: the body's size and
// nesting before it is read, then every field's type, form and range. The message of a refusal says which
// event and why, for the 400 answer.
class BatchValidator {
 public:
  static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
  static constexpr std::size_t kMaxEvents = 100;
  static constexpr int kMinLevel = 1;
  static constexpr int kMaxLevel = 10000;
  static constexpr int kMinScore = 0;
  static constexpr int kMaxScore = 100000000;
  static constexpr std::uint64_t kMaxSeq = (std::uint64_t{1} << 53) - 1;  // exact in every JSON reader
  static constexpr std::size_t kMaxVersionLength = 32;
  // The events' times: from the game's first year to well before ClickHouse's DateTime ends.
  static constexpr int kFirstYear = 2020;
  static constexpr int kLastYear = 2099;

  static sr::Result<std::vector<CollectedEvent>> Validate(const std::string& body);
  // "2026-01-03T22:39:22.123Z" into seconds and milliseconds since 1970; false for any other form.
  static bool ParseTime(const std::string& text, std::int64_t& unixSeconds, int& millis);
  static bool IsKnownEvent(const std::string& name);
  static bool IsKnownPlatform(const std::string& name);
};

}  // namespace collector
