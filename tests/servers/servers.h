#pragma once
// The servers' tests: the ClickHouse the ctest fixture started, and collectors each test starts for itself.
#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace sr::test {

inline std::string ClickHouseUrl() {
  std::ifstream in(std::string(STICKRAIL_TEST_CLICKHOUSE) + "/http_port");
  int port = 0;
  in >> port;
  return "http://127.0.0.1:" + std::to_string(port);
}

// ClickHouse's answer to `sql`, trailing newline dropped; "error: ..." when it refused.
inline std::string Query(const std::string& sql) {
  httplib::Client client(ClickHouseUrl());
  client.set_read_timeout(30);
  auto answer = client.Post("/", sql, "text/plain");
  if (!answer) return "error: no answer";
  std::string body = answer->body;
  while (!body.empty() && body.back() == '\n') body.pop_back();
  return answer->status == 200 ? body : "error: " + body;
}

// A database of the test's own, so that tests run side by side on one ClickHouse.
inline std::string TestDatabase() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Within ClickHouse's 64 characters that the collector accepts.
  std::string name = "t" + std::to_string(getpid()) + "_" + std::string(info->name()).substr(0, 48);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  Query("DROP DATABASE IF EXISTS " + name);
  return name;
}

// A stickrail-collector run by the test: started with its arguments on a free port (or the one asked for),
// stopped by its process id when the test ends, however it ends.
class CollectorProcess {
 public:
  explicit CollectorProcess(std::vector<std::string> args, int port = 0) { Start(std::move(args), port); }
  ~CollectorProcess() { Stop(); }
  CollectorProcess(const CollectorProcess&) = delete;
  CollectorProcess& operator=(const CollectorProcess&) = delete;

  void Start(std::vector<std::string> args, int port = 0) {
    args_ = args;
    std::vector<std::string> argv = {STICKRAIL_COLLECTOR_BINARY, "serve", "--port", std::to_string(port)};
    argv.insert(argv.end(), args.begin(), args.end());
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> raw;
      for (auto& a : argv) raw.push_back(a.data());
      raw.push_back(nullptr);
      execv(raw[0], raw.data());
      _exit(127);
    }
    close(out[1]);
    // Its first line says where it listens.
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    std::smatch found;
    if (std::regex_search(line, found, std::regex("127\\.0\\.0\\.1:([0-9]+)"))) port_ = std::stoi(found[1]);
  }
  // SIGTERM, as an operator (or a load balancer's rollout) stops it.
  void Stop() { End(SIGTERM); }
  void Kill() { End(SIGKILL); }
  // Started again on the same port with the same arguments.
  void Restart() {
    const int port = port_;
    Stop();
    Start(args_, port);
  }
  bool Running() const { return pid_ > 0 && kill(pid_, 0) == 0; }
  int Port() const { return port_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  void End(int signal) {
    if (pid_ <= 0) return;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  std::vector<std::string> args_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// A POST of `body` to the collector: the status, 0 when no answer came.
inline int PostBatch(const std::string& url, const std::string& body, std::string* answer = nullptr,
                     const std::string& type = "application/json") {
  httplib::Client client(url);
  client.set_read_timeout(30);
  auto response = client.Post("/v1/events", body, type);
  if (!response) return 0;
  if (answer) *answer = response->body;
  return response->status;
}

}  // namespace sr::test
