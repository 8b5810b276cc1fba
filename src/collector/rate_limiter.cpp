/*
 * Decides for each request whether its client may send, from a count of tokens that is refilled
 * only when that client asks, so no timer is needed. One mutex guards all buckets.
 */
#include "collector/rate_limiter.h"

#include <algorithm>

namespace collector {

// A burst below 1 could never hold the whole token a request costs.
RateLimiter::RateLimiter(double perSecond, double burst)
    : perSecond_(perSecond), burst_(std::max(1.0, burst)) {}

bool RateLimiter::Allow(const std::string& client, double& retryAfterSeconds) {
  return Allow(client, retryAfterSeconds, Clock::now());
}

bool RateLimiter::Allow(const std::string& client, double& retryAfterSeconds, Clock::time_point now) {
  retryAfterSeconds = 0;
  if (perSecond_ <= 0) return true;
  const std::lock_guard lock(mutex_);
  auto found = buckets_.find(client);
  if (found == buckets_.end()) {
    if (buckets_.size() >= kMaxClients) ForgetFullBuckets(now);
    found = buckets_.emplace(client, Bucket{burst_, now}).first;
  }
  Bucket& bucket = found->second;
  const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
  // A `now` earlier than the last update adds nothing instead of taking tokens away.
  bucket.tokens = std::min(burst_, bucket.tokens + std::max(0.0, elapsed) * perSecond_);
  bucket.updated = now;
  if (bucket.tokens >= 1) {
    bucket.tokens -= 1;
    return true;
  }
  // With 0.5 tokens left and 2 per second, the wait is 0.25 seconds.
  retryAfterSeconds = (1 - bucket.tokens) / perSecond_;
  return false;
}

// Called with the mutex held. A full bucket equals a new one, so forgetting it changes nothing for
// its client.
void RateLimiter::ForgetFullBuckets(Clock::time_point now) {
  std::erase_if(buckets_, [&](const auto& entry) {
    const double elapsed = std::chrono::duration<double>(now - entry.second.updated).count();
    return entry.second.tokens + elapsed * perSecond_ >= burst_;
  });
  // Every client busy at once: the table is not allowed to grow without end all the same.
  if (buckets_.size() >= kMaxClients) buckets_.clear();
}

}  // namespace collector
