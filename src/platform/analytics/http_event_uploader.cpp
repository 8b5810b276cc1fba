#include "platform/analytics/http_event_uploader.h"

#include <httplib.h>

#include <charconv>

namespace sr {

std::unique_ptr<EventUploader> EventUploader::Make(const std::string& dbPath, const CollectorAddress& address,
                                                   const UploadSettings& settings) {
  return std::make_unique<HttpEventUploader>(dbPath, address, settings);
}

HttpEventUploader::HttpEventUploader(const std::string& dbPath, const CollectorAddress& address,
                                     const UploadSettings& settings)
    : address_(address),
      settings_(settings),
      queue_(dbPath),
      backoff_(settings.firstRetrySeconds, settings.lastRetrySeconds) {
  running_ = true;
  worker_ = std::thread([this] { Run(); });
}

HttpEventUploader::~HttpEventUploader() { Finish(); }

void HttpEventUploader::Wake() {
  const std::lock_guard lock(mutex_);
  pending_ = true;
  changed_.notify_all();
}

void HttpEventUploader::SetSharing(bool on) {
  const std::lock_guard lock(mutex_);
  if (sharing_ == on) return;
  sharing_ = on;
  changed_.notify_all();
}

void HttpEventUploader::Finish() {
  std::unique_lock lock(mutex_);
  if (!worker_.joinable()) return;
  if (!stopping_) {
    stopping_ = true;
    finishBy_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(settings_.exitGraceSeconds));
    changed_.notify_all();
  }
  // The last batches may go while the collector answers in time; a send still under way then is cut short
  // and goes again with the next run.
  if (!changed_.wait_until(lock, finishBy_, [&] { return !running_; }) && client_) client_->stop();
  lock.unlock();
  worker_.join();
}

UploadStatus HttpEventUploader::Progress() const {
  const std::lock_guard lock(mutex_);
  return status_;
}

void HttpEventUploader::Run() {
  httplib::Client client(address_.Origin());
  // Verified against the system's authorities, and the certificate must name the host (the default, said
  // out loud: an unchecked https collector could be anyone).
  client.enable_server_certificate_verification(true);
  client.set_connection_timeout(5);
  client.set_read_timeout(10);
  client.set_write_timeout(10);
  client.set_keep_alive(true);

  std::unique_lock lock(mutex_);
  client_ = &client;
  for (;;) {
    if (stopping_) {
      // Going on only while there is something to send, the collector answers and there is time.
      const Clock::time_point now = Clock::now();
      if (!sharing_ || !pending_ || now < retryAt_ || now >= finishBy_) break;
    } else if (!sharing_ || !pending_) {
      changed_.wait(lock, [&] { return stopping_ || (sharing_ && pending_); });
      continue;
    } else if (Clock::now() < retryAt_) {
      changed_.wait_until(lock, retryAt_, [&] { return stopping_ || !sharing_; });
      continue;
    }
    pending_ = false;
    lock.unlock();
    double retryAfter = 0;
    const Outcome outcome = SendOne(client, retryAfter);
    lock.lock();
    switch (outcome) {
      case Outcome::Nothing:
        break;
      case Outcome::Sent:
      case Outcome::Refused:
        backoff_.Reset();
        status_.consecutiveFailures = 0;
        pending_ = true;  // there may be more
        break;
      case Outcome::Failed: {
        const double delay = retryAfter > 0 ? backoff_.DelayAsked(retryAfter) : backoff_.NextDelay();
        retryAt_ =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delay));
        ++status_.failures;
        ++status_.consecutiveFailures;
        status_.lastRetryDelay = delay;
        pending_ = true;
        break;
      }
    }
  }
  client_ = nullptr;
  running_ = false;
  changed_.notify_all();
}

HttpEventUploader::Outcome HttpEventUploader::SendOne(httplib::Client& client, double& retryAfter) {
  auto problem = [&](const std::string& text) {
    const std::lock_guard lock(mutex_);
    status_.lastProblem = text;
  };
  Result<UploadBatch> next = queue_.Next(settings_.maxBatchEvents, settings_.maxBatchBytes);
  if (!next) {
    problem(next.Message());
    return Outcome::Failed;
  }
  const UploadBatch& batch = next.Value();
  if (batch.ids.empty()) return Outcome::Nothing;
  {
    // Switched off while the batch was read: an event recorded after the switch may be in it, and is not
    // to be sent. What waits goes once the switch is on again.
    const std::lock_guard lock(mutex_);
    if (!sharing_) {
      pending_ = true;
      return Outcome::Nothing;
    }
  }
  if (batch.tooLarge) {
    problem("an event is larger than a whole batch; it is not sent");
    if (const Status marked = queue_.Mark(batch, UploadQueue::kRefused); !marked) return Outcome::Failed;
    const std::lock_guard lock(mutex_);
    status_.eventsRefused += static_cast<int>(batch.ids.size());
    return Outcome::Refused;
  }

  const httplib::Result answer = client.Post(address_.EventsPath(), batch.body, "application/json");
  if (!answer) {
    problem(address_.EventsUrl() + ": " + httplib::to_string(answer.error()));
    return Outcome::Failed;
  }
  const int code = answer->status;
  const Answer meaning = Classify(code);
  if (meaning != Answer::Acknowledged)
    problem(address_.EventsUrl() + " answered " + std::to_string(code) + ": " + answer->body.substr(0, 200));
  if (meaning == Answer::TryAgain) {
    const std::string asked = answer->get_header_value("Retry-After");
    int seconds = 0;
    const auto [end, ec] = std::from_chars(asked.data(), asked.data() + asked.size(), seconds);
    if (ec == std::errc() && end == asked.data() + asked.size() && seconds > 0) retryAfter = seconds;
    return Outcome::Failed;
  }
  const bool sent = meaning == Answer::Acknowledged;
  if (const Status marked = queue_.Mark(batch, sent ? UploadQueue::kSent : UploadQueue::kRefused); !marked) {
    // Acknowledged, the collector has them: sent again they are dropped there as repeats.
    problem(marked.Message());
    return Outcome::Failed;
  }
  const std::lock_guard lock(mutex_);
  (sent ? status_.eventsAcknowledged : status_.eventsRefused) += static_cast<int>(batch.ids.size());
  return sent ? Outcome::Sent : Outcome::Refused;
}

}  // namespace sr
