#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/status.h"

namespace sr {

// The oldest unsent events of the store, one batch at a time, as the collector reads them.
struct UploadBatch {
  std::vector<std::int64_t> ids;  // the store's rows; empty when nothing waits
  std::string body;               // {"events": [...]}
  bool tooLarge = false;          // one event alone over the size limit: it can never be sent
};

// The sending side of the analytics store: its own connection, opened for each call, so that it works beside
// the game's (on another thread on the desktop) and follows a store that was moved aside and started anew.
class UploadQueue {
 public:
  // The rows' send state in the store.
  static constexpr int kUnsent = 0;
  static constexpr int kSent = 1;     // acknowledged by the collector
  static constexpr int kRefused = 2;  // refused by the collector as bad: never sent again
  // Events that went (or were refused) are kept for a while, for the dump, then make room.
  static constexpr int kHandledKept = 1000;

  explicit UploadQueue(std::string dbPath);

  // Up to maxEvents of the oldest unsent events whose body stays within maxBytes.
  Result<UploadBatch> Next(std::size_t maxEvents, std::size_t maxBytes) const;
  // Marks the batch's rows kSent or kRefused.
  Status Mark(const UploadBatch& batch, int state) const;

 private:
  std::string dbPath_;
};

}  // namespace sr
