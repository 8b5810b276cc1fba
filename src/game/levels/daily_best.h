#pragma once
#include <optional>

#include "platform/core/status.h"

namespace sr {

// The player's best time of each day's daily race.
class DailyBest {
 public:
  virtual ~DailyBest() = default;
  // Seconds, none before a first win that day.
  virtual std::optional<double> Best(int day) const = 0;
  // Keeps `seconds` when it beats the day's best (or is the first); says whether it is kept on the disk.
  virtual Status Offer(int day, double seconds) = 0;
};

}  // namespace sr
