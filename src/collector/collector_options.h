#pragma once

#include <string>
#include <vector>

#include "platform/core/status.h"

namespace collector {

// stickrail-collector's command line: `serve` (the default) or `report`.
struct CollectorOptions {
  std::string command = "serve";
  std::string host = "127.0.0.1";  // loopback unless told otherwise
  int port = 8090;                 // 0: any free port (printed)
  std::string clickhouse = "http://127.0.0.1:8123";
  std::string database = "stickrail";
  std::string clickhouseUser;      // empty: ClickHouse's default user
  std::string clickhousePassword;  // from STICKRAIL_CLICKHOUSE_PASSWORD only, never the command line
  double clientRate = 10;          // requests per second per client; 0: no limit
  double clientBurst = 20;
  std::string allowOrigin = "*";            // the browser pages that may send (CORS)
  std::vector<std::string> trustedProxies;  // whose X-Forwarded-For names the client
  int threads = 8;
  int readTimeoutSeconds = 5;            // a client slower than this is cut off
  std::string out = "analytics-report";  // report: the folder of funnel.html and the CSV files
  bool help = false;
};

// The environment variable that holds ClickHouse's password.
inline constexpr const char* kPasswordVariable = "STICKRAIL_CLICKHOUSE_PASSWORD";

sr::Status ParseCollectorOptions(const std::vector<std::string>& args, CollectorOptions& out);
const char* CollectorUsage();

}  // namespace collector
