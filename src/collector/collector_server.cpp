/*
 * Answers the collector's HTTP requests and passes valid batches on to storage. The constructor
 * sets the server's limits and routes; Bind has to succeed before Serve, which blocks until Stop
 * is called or listening ends by itself. A posted batch meets the rate limiter, the type check and
 * the validator in turn and then goes to EventTable, and the first refusal ends it. Requests run
 * on several pool threads at once and share the limiter, the table and the flag that remembers
 * failing storage.
 */
#include "collector/collector_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>

#include "collector/batch_validator.h"

namespace collector {
namespace {

void Answer(httplib::Response& response, int status, const nlohmann::json& body) {
  response.status = status;
  response.set_content(body.dump(), "application/json");
}

void RefuseWith(httplib::Response& response, int status, const std::string& reason) {
  Answer(response, status, {{"error", reason}});
}

// The batch's text as the kit (application/json) and a browser's beacon (text/plain) send it.
bool IsBatchType(const std::string& type) {
  // Parameters after the type are cut off, so "application/json; charset=utf-8" matches. Without a
  // ';' find gives npos and the whole text is compared, with case and spaces counting.
  const std::string base = type.substr(0, type.find(';'));
  return base == "application/json" || base == "text/plain";
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// Keeps references to the options and the table, so both must outlive the server. The handlers
// capture `this`, which ties them to this object's address.
CollectorServer::CollectorServer(const CollectorOptions& options, EventTable& table)
    : options_(options),
      table_(table),
      limiter_(options.clientRate, options.clientBurst),
      server_(std::make_unique<httplib::Server>()) {
  httplib::Server& server = *server_;
  // Refused unread past the limit: a body is never taken in whole before it is measured.
  server.set_payload_max_length(BatchValidator::kMaxBodyBytes);
  server.set_read_timeout(options.readTimeoutSeconds, 0);
  server.set_write_timeout(options.readTimeoutSeconds, 0);
  // Short: a stop waits for the idle kept-alive connections to time out, and a game sends seconds apart
  // anyway.
  server.set_keep_alive_timeout(1);
  const int threads = options.threads;
  // httplib calls this when it starts listening and takes ownership of the pool. The count is
  // captured by value, so the function does not depend on the constructor's locals.
  server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  // Set as defaults rather than in one handler, so that refusals carry them too and a page on
  // another origin can read the reason.
  server.set_default_headers({{"Access-Control-Allow-Origin", options.allowOrigin}, {"Vary", "Origin"}});

  server.Post("/v1/events", [this](const httplib::Request& request, httplib::Response& response) {
    TakeBatch(request, response);
  });
  // A page on another origin asks first whether it may post JSON.
  server.Options("/v1/events", [](const httplib::Request&, httplib::Response& response) {
    response.status = 204;
    response.set_header("Access-Control-Allow-Methods", "POST, OPTIONS");
    response.set_header("Access-Control-Allow-Headers", "Content-Type");
    response.set_header("Access-Control-Max-Age", "86400");
  });
  server.Get("/health", [this](const httplib::Request&, httplib::Response& response) {
    // Ensure sends its CREATE statements each time, so this is a real round trip to ClickHouse,
    // and it also makes a missing table before the first batch.
    if (const sr::Status ready = table_.Ensure(); ready)
      Answer(response, 200, {{"status", "ok"}});
    else
      RefuseWith(response, 503, ready.Message());
  });
  server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
    // httplib also calls this handler for the error statuses set by the routes here; their JSON
    // reason is already in the body and must not be replaced.
    if (!response.body.empty()) return;
    std::string reason = "HTTP " + std::to_string(response.status);
    if (response.status == 404) reason = "nothing here: batches go to POST /v1/events";
    if (response.status == 400)
      reason = "the request could not be read whole (too slow, cut short or malformed)";
    if (response.status == 413)
      reason = "the body is over the limit of " + std::to_string(BatchValidator::kMaxBodyBytes) + " bytes";
    RefuseWith(response, response.status, reason);
  });
}

CollectorServer::~CollectorServer() = default;

sr::Result<int> CollectorServer::Bind() {
  int port = options_.port;
  // The two bind calls report failure differently, one with a negative port and one with false;
  // both become -1 here.
  if (port == 0)
    port = server_->bind_to_any_port(options_.host);
  else if (!server_->bind_to_port(options_.host, port))
    port = -1;
  if (port <= 0)
    return sr::Status::Error("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
  return port;
}

void CollectorServer::Serve() { server_->listen_after_bind(); }

void CollectorServer::Stop() { server_->stop(); }

// Addresses are compared as exact text, so a trusted proxy must be listed just as its address
// appears. With peer P and proxy Q trusted, the header "a, b, Q" gives b: Q is passed over, and a
// is never reached, since what stands left of b may be the sender's own claim.
std::string CollectorServer::ClientOf(const httplib::Request& request) const {
  auto trusted = [&](const std::string& address) {
    return std::find(options_.trustedProxies.begin(), options_.trustedProxies.end(), address) !=
           options_.trustedProxies.end();
  };
  std::string client = request.remote_addr;
  // A peer that is not a listed proxy could write anything into the header, so it is not even
  // read.
  if (!trusted(client)) return client;
  // Read from the right: each trusted proxy appended the address it saw; the first untrusted one is the
  // client.
  std::string forwarded = request.get_header_value("X-Forwarded-For");
  while (!forwarded.empty()) {
    const std::size_t comma = forwarded.rfind(',');
    const std::string hop = Trim(comma == std::string::npos ? forwarded : forwarded.substr(comma + 1));
    forwarded = comma == std::string::npos ? "" : forwarded.substr(0, comma);
    if (hop.empty()) continue;
    // Set before the trust test: when each hop is trusted, the leftmost one is the answer, and
    // with an empty header it stays the peer.
    client = hop;
    if (!trusted(hop)) break;
  }
  return client;
}

// Request threads call this at once. The exchange sets the flag and returns its old value in one
// step, so of several threads that see the same change only one prints.
void CollectorServer::NoteStorage(const sr::Status& stored) {
  // Said when it starts failing and when it works again, not for every batch.
  if (!stored && !storageFailing_.exchange(true))
    std::cerr << "stickrail-collector: cannot store batches (" << stored.Message() << "); answering 503\n";
  if (stored && storageFailing_.exchange(false))
    std::cerr << "stickrail-collector: ClickHouse takes batches again\n";
}

void CollectorServer::TakeBatch(const httplib::Request& request, httplib::Response& response) {
  double wait = 0;
  // Comes before the other checks, so that wrongly typed or invalid batches pass the limiter too.
  if (!limiter_.Allow(ClientOf(request), wait)) {
    // The header takes whole seconds; rounding up turns a wait of 0.3 into 1, where rounding down
    // would invite an immediate retry.
    response.set_header("Retry-After", std::to_string(static_cast<long long>(std::ceil(wait))));
    return RefuseWith(response, 429, "too many requests from this client; try again later");
  }
  if (!IsBatchType(request.get_header_value("Content-Type")))
    return RefuseWith(response, 415, "a batch is sent as application/json");
  sr::Result<std::vector<CollectedEvent>> batch = BatchValidator::Validate(request.body);
  if (!batch) return RefuseWith(response, 400, batch.Message());

  // Taken once, so all rows of a batch carry the same time of receipt, by the collector's clock
  // and not the game's.
  const auto received =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  const sr::Status stored = table_.Insert(batch.Value(), received);
  NoteStorage(stored);
  if (!stored) {
    response.set_header("Retry-After", "1");
    // Nothing is queued here: after this answer the sender still has to keep the batch. The
    // success answer below is reached only once the insert has gone through.
    return RefuseWith(response, 503, "the events cannot be stored now; send them again later");
  }
  Answer(response, 200, {{"accepted", batch.Value().size()}});
}

}  // namespace collector
