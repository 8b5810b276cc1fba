#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/analytics/analytics_kit.h"
#include "support/stored_events.h"

namespace sr::test {

// Every stored event, oldest first; none when the store cannot be read whole, with the reason in `error`
// (emptied on success) when one is given.
inline std::vector<AnalyticsEvent> ReadStoredEvents(const std::string& dbPath, std::string* error = nullptr) {
  Result<std::vector<AnalyticsEvent>> read = AnalyticsKit::ReadAll(dbPath);
  if (error) *error = read.Message();
  return read ? std::move(read.Value()) : std::vector<AnalyticsEvent>{};
}

}  // namespace sr::test
