#pragma once

#include "platform/analytics/event_uploader.h"
#include "platform/analytics/upload_backoff.h"
#include "platform/analytics/upload_queue.h"

namespace sr {

// The browser's uploader: a fetch() started from the game's frame and looked at in the next ones, never
// waited for; what is left goes with navigator.sendBeacon when the page is hidden. A beacon has no
// answer, so its events stay unsent and go again with a fetch later (the collector drops the repeats).
class WebEventUploader : public EventUploader {
 public:
  WebEventUploader(const std::string& dbPath, const CollectorAddress& address,
                   const UploadSettings& settings);

  void Wake() override { pending_ = true; }
  void SetSharing(bool on) override { sharing_ = on; }
  void Pump() override;
  void PageHidden() override;
  void Finish() override {}
  UploadStatus Progress() const override { return status_; }

 private:
  // Looks at the fetch under way; false while it has no answer yet.
  bool TakeAnswer();

  const CollectorAddress address_;
  const UploadSettings settings_;
  UploadQueue queue_;
  UploadBackoff backoff_;
  bool pending_ = true;
  bool sharing_ = true;
  int fetch_ = 0;  // the fetch under way, 0 for none
  UploadBatch sending_;
  double retryAtMs_ = 0;
  UploadStatus status_;
};

}  // namespace sr
