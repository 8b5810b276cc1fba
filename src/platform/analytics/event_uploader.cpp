/*
 * Sorts an HTTP status into done, never again or later; redirects also mean later.
 */
#include "platform/analytics/event_uploader.h"

namespace sr {

EventUploader::Answer EventUploader::Classify(int status) {
  if (status == 200) return Answer::Acknowledged;
  if (status >= 400 && status < 500 && status != 408 && status != 429) return Answer::Refused;
  return Answer::TryAgain;
}

}  // namespace sr
