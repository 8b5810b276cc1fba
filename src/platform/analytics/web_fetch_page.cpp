/*
 * Connects FetchEventUploader to the browser through small JavaScript functions and supplies the
 * factory that pairs the two. Each fetch gets an id from a counter starting at 1, which leaves 0
 * free to mean none, and its promise writes the status into a table under that id. C++ polls the
 * table and is never called back.
 */
#include "platform/analytics/web_fetch_page.h"

#include <emscripten.h>

// clang-format off
// text/plain keeps a fetch to another origin "simple": no preflight before each batch. keepalive lets a
// fetch started as the page goes finish after it.
EM_JS(int, StartUploadFetch, (const char* url, const char* body), {
  const uploads = Module.stickrailUploads || (Module.stickrailUploads = {next: 1, answers: {}});
  const id = uploads.next++;
  uploads.answers[id] = -1;
  fetch(UTF8ToString(url), {method: "POST", body: UTF8ToString(body), keepalive: true, credentials: "omit",
                            cache: "no-store", headers: {"Content-Type": "text/plain;charset=UTF-8"}})
    .then((response) => { uploads.answers[id] = response.status; }, () => { uploads.answers[id] = 0; });
  return id;
});
// A finished answer is deleted as it is read, so an id may be asked about only until it gives
// something other than -1.
EM_JS(int, TakeUploadAnswer, (int id), {
  const uploads = Module.stickrailUploads;
  const answer = uploads.answers[id];
  if (answer !== -1) delete uploads.answers[id];
  return answer;
});
// Without sendBeacon in the browser nothing is sent, and the caller is not told.
EM_JS(void, SendUploadBeacon, (const char* url, const char* body), {
  if (navigator.sendBeacon)
    navigator.sendBeacon(UTF8ToString(url), new Blob([UTF8ToString(body)], {type: "text/plain;charset=UTF-8"}));
});
// clang-format on

namespace sr {

std::unique_ptr<EventUploader> EventUploader::Make(const std::string& dbPath, const CollectorAddress& address,
                                                   const UploadSettings& settings) {
  return std::make_unique<FetchEventUploader>(std::make_unique<WebFetchPage>(), dbPath, address, settings);
}

// Both strings are decoded into JavaScript ones before the call returns, so the caller may free
// them while the fetch runs.
int WebFetchPage::StartFetch(const std::string& url, const std::string& body) {
  return StartUploadFetch(url.c_str(), body.c_str());
}

int WebFetchPage::TakeAnswer(int fetch) { return TakeUploadAnswer(fetch); }

void WebFetchPage::SendBeacon(const std::string& url, const std::string& body) {
  SendUploadBeacon(url.c_str(), body.c_str());
}

double WebFetchPage::NowMilliseconds() { return emscripten_get_now(); }

}  // namespace sr
