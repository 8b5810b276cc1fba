#pragma once

#include <memory>

#include "platform/analytics/event_uploader.h"
#include "platform/analytics/upload_backoff.h"
#include "platform/analytics/upload_queue.h"

namespace sr {

// The browser's uploader, without a thread: a fetch started from the game's frame and looked at in the next
// ones, never waited for; what is left goes with a beacon when the page is hidden. A beacon has no answer,
// so its events stay unsent and go again with a fetch later (the collector drops the repeats).
class FetchEventUploader : public EventUploader {
 public:
  // What the page does for it: the browser's fetch, beacon and clock (web_fetch_page.cpp), or a test's.
  class Page {
   public:
    virtual ~Page() = default;
    // Starts a POST of `body` to `url`; the id to ask for its answer with.
    virtual int StartFetch(const std::string& url, const std::string& body) = 0;
    // The fetch's status, 0 for no answer at all, -1 while it has none yet.
    virtual int TakeAnswer(int fetch) = 0;
    virtual void SendBeacon(const std::string& url, const std::string& body) = 0;
    virtual double NowMilliseconds() = 0;
  };

  FetchEventUploader(std::unique_ptr<Page> page, const std::string& dbPath, const CollectorAddress& address,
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

  std::unique_ptr<Page> page_;
  const CollectorAddress address_;
  const UploadSettings settings_;
  UploadQueue queue_;
  UploadBackoff backoff_;
  bool pending_ = true;  // the store may hold unsent events: a visit starts with the last one's
  bool sharing_ = true;
  int fetch_ = 0;  // the fetch under way, 0 for none
  UploadBatch sending_;
  double retryAtMs_ = 0;
  UploadStatus status_;
};

}  // namespace sr
