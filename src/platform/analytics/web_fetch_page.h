#pragma once

#include "platform/analytics/fetch_event_uploader.h"

namespace sr {

// The browser's side of FetchEventUploader: fetch() and navigator.sendBeacon through the page's JavaScript.
class WebFetchPage : public FetchEventUploader::Page {
 public:
  int StartFetch(const std::string& url, const std::string& body) override;
  int TakeAnswer(int fetch) override;
  void SendBeacon(const std::string& url, const std::string& body) override;
  double NowMilliseconds() override;
};

}  // namespace sr
