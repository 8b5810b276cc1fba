#pragma once
#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace sr::test {

// A stand-in for the studio's collector on a free loopback port, for the kit's side of sending: it keeps
// every batch it was sent and answers with the statuses it is told (200 once they run out; a 429 asks for a
// second's wait). Held, it keeps
// the next answer back until released, as a collector does whose acknowledgement never arrives.
class FakeCollector {
 public:
  FakeCollector() {
    server_.Post("/v1/events", [this](const httplib::Request& request, httplib::Response& response) {
      std::unique_lock lock(mutex_);
      batches_.push_back(nlohmann::json::parse(request.body, nullptr, false));
      contentTypes_.push_back(request.get_header_value("Content-Type"));
      changed_.notify_all();
      changed_.wait(lock, [&] { return !held_; });
      int status = 200;
      if (!answers_.empty()) {
        status = answers_.front();
        answers_.pop_front();
      }
      response.status = status;
      if (status == 429) response.set_header("Retry-After", "1");
      response.set_content(status == 200 ? "{\"accepted\":1}" : "{\"error\":\"told to\"}",
                           "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~FakeCollector() {
    Release();
    server_.stop();
    thread_.join();
  }
  FakeCollector(const FakeCollector&) = delete;
  FakeCollector& operator=(const FakeCollector&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int Port() const { return port_; }

  void AnswerNext(std::vector<int> answers) {
    const std::lock_guard lock(mutex_);
    answers_.insert(answers_.end(), answers.begin(), answers.end());
  }
  void Hold() {
    const std::lock_guard lock(mutex_);
    held_ = true;
  }
  void Release() {
    const std::lock_guard lock(mutex_);
    held_ = false;
    changed_.notify_all();
  }
  // Waits (30 s at most) until this many batches have come; false if they did not.
  bool WaitForBatches(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return batches_.size() >= count; });
  }
  std::vector<nlohmann::json> Batches() const {
    const std::lock_guard lock(mutex_);
    return batches_;
  }
  std::vector<std::string> ContentTypes() const {
    const std::lock_guard lock(mutex_);
    return contentTypes_;
  }
  // The (session, seq) of every event received, in order, repeats included.
  std::vector<std::pair<std::string, std::int64_t>> Events() const {
    std::vector<std::pair<std::string, std::int64_t>> events;
    for (const auto& batch : Batches())
      if (batch.is_object() && batch.contains("events"))
        for (const auto& event : batch["events"]) events.emplace_back(event["session"], event["seq"]);
    return events;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<int> answers_;
  std::vector<nlohmann::json> batches_;
  std::vector<std::string> contentTypes_;
  bool held_ = false;
};

// Waits (30 s at most) for `done` to hold, looking every few milliseconds; false if it never did.
template <typename Condition>
bool Eventually(Condition done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace sr::test
