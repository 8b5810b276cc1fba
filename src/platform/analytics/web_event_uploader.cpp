/*
 * Sends stored events from the browser's main loop, one fetch at a time, with the answers parked
 * in a JavaScript table until C++ asks for them. Pump first settles the fetch under way through
 * TakeAnswer, then may read the next batch and start another. The batch stays in sending_ until
 * its answer comes, because its ids are marked only then and PageHidden may need its body for a
 * beacon.
 */
#include "platform/analytics/web_event_uploader.h"

#include <emscripten.h>

// clang-format off
// text/plain keeps a fetch to another origin "simple": no preflight before each batch. keepalive lets a
// fetch started as the page goes finish after it.
EM_JS(int, StartUploadFetch, (const char* url, const char* body), {
  const uploads = Module.stickrailUploads || (Module.stickrailUploads = {next: 1, answers: {}});
  const id = uploads.next++;
  uploads.answers[id] = -1;
  fetch(UTF8ToString(url), {method: 'POST', body: UTF8ToString(body), keepalive: true, credentials: 'omit',
                            cache: 'no-store', headers: {'Content-Type': 'text/plain;charset=UTF-8'}})
    .then((response) => { uploads.answers[id] = response.status; }, () => { uploads.answers[id] = 0; });
  return id;
});
// The fetch's status, 0 for no answer at all, -1 while it has none yet.
EM_JS(int, TakeUploadAnswer, (int id), {
  const uploads = Module.stickrailUploads;
  const answer = uploads.answers[id];
  if (answer !== -1) delete uploads.answers[id];
  return answer;
});
// Gives 1 when the browser has queued the beacon, which says nothing about its arrival, and 0 when
// it has no beacons or turns this one down.
EM_JS(int, SendUploadBeacon, (const char* url, const char* body), {
  if (!navigator.sendBeacon) return 0;
  return navigator.sendBeacon(UTF8ToString(url), new Blob([UTF8ToString(body)], {type: 'text/plain;charset=UTF-8'})) ? 1 : 0;
});
// clang-format on

namespace sr {

// A program can link only one definition of this factory, so the source file built in decides
// which uploader callers get.
std::unique_ptr<EventUploader> EventUploader::Make(const std::string& dbPath, const CollectorAddress& address,
                                                   const UploadSettings& settings) {
  return std::make_unique<WebEventUploader>(dbPath, address, settings);
}

WebEventUploader::WebEventUploader(const std::string& dbPath, const CollectorAddress& address,
                                   const UploadSettings& settings)
    : address_(address),
      settings_(settings),
      queue_(dbPath),
      backoff_(settings.firstRetrySeconds, settings.lastRetrySeconds) {}

// Needs a fetch under way. The page forgets an answer once it is read, so fetch_ is cleared as
// soon as there is one.
bool WebEventUploader::TakeAnswer() {
  const int code = TakeUploadAnswer(fetch_);
  if (code < 0) return false;
  fetch_ = 0;
  const int events = static_cast<int>(sending_.ids.size());
  // Only 200 acknowledges the batch. Other 4xx codes refuse it for good, except 408 and 429, which
  // are retried like a 500 or no answer.
  if (code == 200) {
    if (const Status marked = queue_.Mark(sending_, UploadQueue::kSent); !marked)
      status_.lastProblem = marked.Message();
    status_.eventsAcknowledged += events;
    status_.consecutiveFailures = 0;
    backoff_.Reset();
    pending_ = true;  // there may be more
  } else if (code >= 400 && code < 500 && code != 408 && code != 429) {
    // Refused as bad: sent again it would be refused again and hold up every later batch.
    status_.lastProblem = address_.EventsUrl() + " answered " + std::to_string(code);
    if (const Status marked = queue_.Mark(sending_, UploadQueue::kRefused); !marked)
      status_.lastProblem = marked.Message();
    status_.eventsRefused += events;
    pending_ = true;
  } else {
    status_.lastProblem =
        address_.EventsUrl() + (code == 0 ? ": no answer" : " answered " + std::to_string(code));
    const double delay = backoff_.NextDelay();
    // The delay is in seconds, the clock in milliseconds: a first delay of 1 gives 1 to 2 seconds
    // after one failure, so 1500 ms is added for a draw of 1.5.
    retryAtMs_ = emscripten_get_now() + delay * 1000;
    ++status_.failures;
    ++status_.consecutiveFailures;
    status_.lastRetryDelay = delay;
    pending_ = true;
  }
  // PageHidden takes a batch with ids here for one still being fetched. After a failure the events
  // are still unsent in the store and are read again.
  sending_ = {};
  return true;
}

// The answer is taken even with sharing off, so that a batch already sent still gets marked.
void WebEventUploader::Pump() {
  if (fetch_ && !TakeAnswer()) return;
  if (!sharing_ || !pending_ || emscripten_get_now() < retryAtMs_) return;
  // Cleared before the read, so that with an empty store later frames return early without opening
  // the database until Wake.
  pending_ = false;
  Result<UploadBatch> next = queue_.Next(settings_.maxBatchEvents, settings_.maxBatchBytes);
  if (!next) {
    status_.lastProblem = next.Message();
    return;
  }
  if (next->ids.empty()) return;
  // Left unsent, this event would stay the oldest and block those behind it; the next Pump goes on
  // after it.
  if (next->tooLarge) {
    (void)queue_.Mark(next.Value(), UploadQueue::kRefused);
    status_.eventsRefused += static_cast<int>(next->ids.size());
    pending_ = true;
    return;
  }
  sending_ = std::move(next.Value());
  fetch_ = StartUploadFetch(address_.EventsUrl().c_str(), sending_.body.c_str());
}

// Runs without regard to the retry wait, as there may be no later frame to send in.
void WebEventUploader::PageHidden() {
  if (!sharing_) return;
  // The batch a fetch carries already, if any, else the oldest unsent.
  if (!sending_.ids.empty()) {
    SendUploadBeacon(address_.EventsUrl().c_str(), sending_.body.c_str());
    return;
  }
  Result<UploadBatch> next = queue_.Next(settings_.maxBatchEvents, settings_.maxBatchBytes);
  if (next && !next->ids.empty() && !next->tooLarge)
    SendUploadBeacon(address_.EventsUrl().c_str(), next->body.c_str());
}

}  // namespace sr
