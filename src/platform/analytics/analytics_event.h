#pragma once

#include <cstdint>
#include <string>

namespace sr {

// One row of the analytics kit's local event store.
struct AnalyticsEvent {
  std::int64_t id = 0;
  std::string session;
  std::int64_t seq = 0;
  std::string event;
  int level = 0;
  int score = 0;
  std::string time;  // UTC, ISO-8601 with milliseconds
};

}  // namespace sr
