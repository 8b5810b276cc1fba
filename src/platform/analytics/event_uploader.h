#pragma once

#include <memory>
#include <string>

#include "platform/analytics/collector_address.h"
#include "platform/analytics/upload_settings.h"

namespace sr {

// Sends the store's unsent events to the collector in batches, beside the game loop: it never holds up a
// frame. A batch is marked sent only once the collector has acknowledged it; one that got no answer goes
// again (the collector drops repeats by session and sequence number), after a wait that grows with each
// failure. Made by Make() for the platform: a worker thread on the desktop, fetch() in the browser.
class EventUploader {
 public:
  virtual ~EventUploader() = default;

  static std::unique_ptr<EventUploader> Make(const std::string& dbPath, const CollectorAddress& address,
                                             const UploadSettings& settings);

  // What a collector's answer means for the batch: 200 is the acknowledgement; a client error other than
  // too fast (429) or too slow (408) says the batch is bad, and sent again it would be refused again and
  // hold up every later one; anything else (the collector's trouble, no answer: 0) goes again later.
  enum class Answer { Acknowledged, Refused, TryAgain };
  static Answer Classify(int status);

  // New events are in the store.
  virtual void Wake() = 0;
  // The player's "Share anonymous statistics": off stops sending (a send already under way ends as it may).
  virtual void SetSharing(bool on) = 0;
  // The game's frame, on its thread: where an uploader without a thread of its own does its work.
  virtual void Pump() {}
  // The page goes out of sight (browser): what is left goes as it can, unacknowledged.
  virtual void PageHidden() {}
  // The game ends: what is unsent may go for the settings' exit grace, then sending stops.
  virtual void Finish() = 0;
  virtual UploadStatus Progress() const = 0;
};

}  // namespace sr
