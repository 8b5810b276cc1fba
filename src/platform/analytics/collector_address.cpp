/*
 * Splits a collector URL into scheme, host, port and base path, and joins the first three again
 * into the origin that requests go to. Parse works from left to right and returns at the first
 * part it cannot accept, so a CollectorAddress it hands back has passed every check. The character
 * checks also keep out queries, fragments and percent escapes, as '?', '#' and '%' are accepted
 * nowhere.
 */
#include "platform/analytics/collector_address.h"

#include <cctype>
#include <charconv>

namespace sr {

// Parse stores an IPv6 host without its brackets, so they are put back here; otherwise the port
// could not be told from the address.
std::string CollectorAddress::Origin() const {
  const bool ipv6 = host.find(':') != std::string::npos;
  return scheme + "://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

namespace {

bool IsHostChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.'; }

bool IsPathChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~' ||
         c == '/';
}

}  // namespace

Result<CollectorAddress> CollectorAddress::Parse(const std::string& url) {
  auto refuse = [&](const std::string& why) {
    return Status::Error("collector address \"" + url + "\": " + why);
  };
  CollectorAddress address;
  std::string rest;
  if (url.starts_with("http://")) {
    address.scheme = "http";
    address.port = 80;
    rest = url.substr(7);
  } else if (url.starts_with("https://")) {
    address.scheme = "https";
    address.port = 443;
    rest = url.substr(8);
  } else {
    return refuse("it must start with http:// or https://");
  }
  const std::size_t slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  std::string path = slash == std::string::npos ? "" : rest.substr(slash);
  // Checked before the split at the colon, which would take the password in "user:pw@host" for a
  // port.
  if (authority.find('@') != std::string::npos) return refuse("a user name or password has no place in it");

  std::string portText;
  if (authority.starts_with("[")) {
    const std::size_t close = authority.find(']');
    if (close == std::string::npos) return refuse("an IPv6 host needs its closing ]");
    address.host = authority.substr(1, close - 1);
    const std::string after = authority.substr(close + 1);
    if (!after.empty() && !after.starts_with(":")) return refuse("only a port may follow the host");
    if (!after.empty()) portText = after.substr(1);
    for (char c : address.host)
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.')
        return refuse("\"" + address.host + "\" is not an IPv6 address");
  } else {
    const std::size_t colon = authority.find(':');
    address.host = authority.substr(0, colon);
    if (colon != std::string::npos) portText = authority.substr(colon + 1);
    for (char c : address.host)
      if (!IsHostChar(c)) return refuse("the host may hold letters, digits, '-' and '.' only");
  }
  if (address.host.empty()) return refuse("it names no host");
  // "host:" has an empty port text but still comes in here and is refused; without a colon the
  // scheme's port, 80 or 443, stays.
  if (!portText.empty() || authority.ends_with(":")) {
    int port = 0;
    const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // The end check refuses "80x", where from_chars reads 80 and stops at the x.
    if (ec != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535)
      return refuse("the port must be a number from 1 to 65535");
    address.port = port;
  }
  for (char c : path)
    if (!IsPathChar(c)) return refuse("the path may hold letters, digits and - . _ ~ / only");
  while (path.ends_with("/")) path.pop_back();
  // A bare "/" has become "" by now, so EventsPath does not start with two slashes.
  address.basePath = path;
  return address;
}

}  // namespace sr
