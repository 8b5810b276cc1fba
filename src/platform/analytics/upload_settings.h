#pragma once

#include <cstddef>
#include <string>

namespace sr {

// How the analytics kit sends its stored events to the studio's collector.
struct UploadSettings {
  std::string collectorUrl;  // http:// or https://, without /v1/events; empty: nothing is sent
  // A failed send waits from firstRetrySeconds, doubling, up to lastRetrySeconds (with jitter).
  double firstRetrySeconds = 1;
  double lastRetrySeconds = 300;
  std::size_t maxBatchEvents = 100;
  std::size_t maxBatchBytes = 64 * 1024;
  // When the game ends, what is still unsent may go for this long; the rest goes with the next run.
  double exitGraceSeconds = 1;
};

// What the kit's sending has done so far, for tools and tests: it never writes to the game's log, whose lines
// must not depend on the network's timing.
struct UploadStatus {
  int eventsAcknowledged = 0;  // the collector has them
  int eventsRefused = 0;       // the collector said they are bad; they are not sent again
  int failures = 0;            // sends that got no acknowledgement
  int consecutiveFailures = 0;
  double lastRetryDelay = 0;  // seconds waited after the latest failure
  std::string lastProblem;
};

}  // namespace sr
