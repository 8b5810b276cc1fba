/*
 * Sends stored events from the game's frame, with at most one fetch under way at a time. Pump
 * first collects the answer to the running fetch, then, if sharing is on, work is pending and the
 * retry time has come, takes the next batch from the queue and starts a new fetch. The batch stays
 * in sending_ until its answer marks it in the store or leaves it unsent to be taken again.
 */
#include "platform/analytics/fetch_event_uploader.h"

namespace sr {

FetchEventUploader::FetchEventUploader(std::unique_ptr<Page> page, const std::string& dbPath,
                                       const CollectorAddress& address, const UploadSettings& settings)
    : page_(std::move(page)),
      address_(address),
      settings_(settings),
      queue_(dbPath),
      backoff_(settings.firstRetrySeconds, settings.lastRetrySeconds) {}

bool FetchEventUploader::TakeAnswer() {
  // A negative code means the fetch is still running, and 0 that it ended without an answer.
  const int code = page_->TakeAnswer(fetch_);
  if (code < 0) return false;
  fetch_ = 0;
  const int events = static_cast<int>(sending_.ids.size());
  switch (Classify(code)) {
    case Answer::Acknowledged:
      if (const Status marked = queue_.Mark(sending_, UploadQueue::kSent); !marked)
        status_.lastProblem = marked.Message();
      status_.eventsAcknowledged += events;
      status_.consecutiveFailures = 0;
      backoff_.Reset();
      break;
    case Answer::Refused:
      status_.lastProblem = address_.EventsUrl() + " answered " + std::to_string(code);
      if (const Status marked = queue_.Mark(sending_, UploadQueue::kRefused); !marked)
        status_.lastProblem = marked.Message();
      status_.eventsRefused += events;
      break;
    case Answer::TryAgain: {
      status_.lastProblem =
          address_.EventsUrl() + (code == 0 ? ": no answer" : " answered " + std::to_string(code));
      const double delay = backoff_.NextDelay();
      // The delay is in seconds and the page's clock in milliseconds: a delay of 2 puts the next
      // try 2000 ms from now.
      retryAtMs_ = page_->NowMilliseconds() + delay * 1000;
      ++status_.failures;
      ++status_.consecutiveFailures;
      status_.lastRetryDelay = delay;
      break;
    }
  }
  pending_ = true;  // the next batch, or the same one again
  // Emptied so that PageHidden does not send a batch that has already been answered.
  sending_ = {};
  return true;
}

void FetchEventUploader::Pump() {
  if (fetch_ && !TakeAnswer()) return;
  if (!sharing_ || !pending_ || page_->NowMilliseconds() < retryAtMs_) return;
  // Cleared before the queue is read, so an empty or unreadable one is not queried again every
  // frame.
  pending_ = false;
  Result<UploadBatch> next = queue_.Next(settings_.maxBatchEvents, settings_.maxBatchBytes);
  if (!next) {
    status_.lastProblem = next.Message();
    return;
  }
  if (next->ids.empty()) return;
  if (next->tooLarge) {
    if (const Status marked = queue_.Mark(next.Value(), UploadQueue::kRefused); marked)
      status_.eventsRefused += static_cast<int>(next->ids.size());
    pending_ = true;
    return;
  }
  sending_ = std::move(next.Value());
  fetch_ = page_->StartFetch(address_.EventsUrl(), sending_.body);
}

void FetchEventUploader::PageHidden() {
  if (!sharing_) return;
  // The batch a fetch carries already, if any, else the oldest unsent.
  if (!sending_.ids.empty()) return page_->SendBeacon(address_.EventsUrl(), sending_.body);
  // A beacon brings back no answer, so this batch is not marked and can go again later.
  Result<UploadBatch> next = queue_.Next(settings_.maxBatchEvents, settings_.maxBatchBytes);
  if (next && !next->ids.empty() && !next->tooLarge) page_->SendBeacon(address_.EventsUrl(), next->body);
}

}  // namespace sr
