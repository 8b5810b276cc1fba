#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace collector {

// How often one client may send: a bucket of `burst` requests per client, refilled at `perSecond`. The
// buckets live in memory only (a restart forgets them, which costs nothing but a fresh burst), and there
// are at most kMaxClients of them: full ones are forgotten first.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kMaxClients = 100000;

  // perSecond 0: no limit.
  RateLimiter(double perSecond, double burst);

  // True when the client may send now (and counts it); false with the seconds to wait.
  bool Allow(const std::string& client, double& retryAfterSeconds);
  bool Allow(const std::string& client, double& retryAfterSeconds, Clock::time_point now);

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point updated;
  };
  void ForgetFullBuckets(Clock::time_point now);

  double perSecond_;
  double burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace collector
