#pragma once

#include <string>

#include "platform/core/status.h"

namespace sr {

// The collector's address as the game is given it: http:// or https://, a host, an optional port and path.
struct CollectorAddress {
  static constexpr const char* kEventsPath = "/v1/events";

  std::string scheme;  // "http" or "https"
  std::string host;
  int port = 0;
  std::string basePath;  // "" or "/something", never ending in '/'

  // "http://host:port", what an HTTP client connects to.
  std::string Origin() const;
  // Where the batches go: basePath + kEventsPath.
  std::string EventsPath() const { return basePath + kEventsPath; }
  std::string EventsUrl() const { return Origin() + EventsPath(); }

  // Refuses anything but a plain http(s) address: no user name or password, query or fragment.
  static Result<CollectorAddress> Parse(const std::string& url);
};

}  // namespace sr
