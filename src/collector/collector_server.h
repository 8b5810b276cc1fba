#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "collector/collector_options.h"
#include "collector/event_table.h"
#include "collector/rate_limiter.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace collector {

// The collector's HTTP side. POST /v1/events takes one batch: 200 {"accepted": N} once ClickHouse has it,
// 400 with the reason for a bad one, 413 for a body over the limit, 415 for a body that is not JSON text,
// 429 for a client that sends too fast, 503 while ClickHouse cannot take it. GET /health answers 200 while
// ClickHouse does. It keeps nothing a restart would lose: what it acknowledged is in ClickHouse.
class CollectorServer {
 public:
  CollectorServer(const CollectorOptions& options, EventTable& table);
  ~CollectorServer();

  // Binds the address; the port it got (options.port, or a free one for 0).
  sr::Result<int> Bind();
  // Serves until Stop.
  void Serve();
  // From any thread.
  void Stop();

 private:
  void TakeBatch(const httplib::Request& request, httplib::Response& response);
  // The address a client is known by: the peer, or behind a trusted load balancer the one it names.
  std::string ClientOf(const httplib::Request& request) const;
  void NoteStorage(const sr::Status& stored);

  const CollectorOptions& options_;
  EventTable& table_;
  RateLimiter limiter_;
  std::unique_ptr<httplib::Server> server_;
  std::atomic<bool> storageFailing_{false};
};

}  // namespace collector
