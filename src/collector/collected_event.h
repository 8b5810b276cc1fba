#pragma once

#include <cstdint>
#include <string>

namespace collector {

// One event of a batch, as it passed the collector's checks.
struct CollectedEvent {
  std::string session;
  std::uint64_t seq = 0;
  std::string event;
  int level = 0;
  int score = 0;
  std::int64_t unixSeconds = 0;  // the event's time, UTC
  int millis = 0;
  std::string version;
  std::string platform;
};

}  // namespace collector
