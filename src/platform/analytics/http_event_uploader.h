#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/analytics/event_uploader.h"
#include "platform/analytics/upload_backoff.h"
#include "platform/analytics/upload_queue.h"

namespace httplib {
class Client;
}

namespace sr {

// The desktop's uploader: one worker thread that reads a batch from the store, posts it and waits for the
// answer. https is checked against the system's certificate authorities and the host's name.
class HttpEventUploader : public EventUploader {
 public:
  HttpEventUploader(const std::string& dbPath, const CollectorAddress& address,
                    const UploadSettings& settings);
  ~HttpEventUploader() override;

  void Wake() override;
  void SetSharing(bool on) override;
  void Finish() override;
  UploadStatus Progress() const override;

 private:
  using Clock = std::chrono::steady_clock;
  enum class Outcome { Nothing, Sent, Refused, Failed };

  void Run();
  // One batch, from the store to the collector and its answer back into the store.
  Outcome SendOne(httplib::Client& client, double& retryAfter);

  const CollectorAddress address_;
  const UploadSettings settings_;
  UploadQueue queue_;
  UploadBackoff backoff_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool pending_ = true;  // the store may hold unsent events: a run starts with last run's
  bool sharing_ = true;
  bool stopping_ = false;
  bool running_ = false;
  Clock::time_point retryAt_{};
  Clock::time_point finishBy_{};
  httplib::Client* client_ = nullptr;  // while the worker has one, so that Finish can cut a send short
  UploadStatus status_;
  std::thread worker_;
};

}  // namespace sr
