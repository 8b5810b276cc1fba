/*
 * Turns the command line into a CollectorOptions and holds the help text. The parser walks the
 * arguments once from left to right: an optional command word, then options, whose values are
 * fetched and checked by two small helpers that leave the reason for a refusal in one shared
 * string. Whatever is not given keeps the default the struct has. The password has no option and
 * is read from the environment after the last argument.
 */
#include "collector/collector_options.h"

#include <charconv>
#include <cstdlib>

#include "collector/clickhouse_client.h"
#include "platform/analytics/collector_address.h"

namespace collector {

// The defaults named in this text are written out by hand and must be changed together with those
// in CollectorOptions.
const char* CollectorUsage() {
  return "usage: stickrail-collector [serve] [--host H] [--port P] [--clickhouse URL] [--database NAME]\n"
         "                           [--clickhouse-user NAME] [--client-rate N] [--client-burst N]\n"
         "                           [--allow-origin ORIGIN] [--trusted-proxy ADDRESS]... [--threads N]\n"
         "                           [--read-timeout S]\n"
         "       stickrail-collector report [--clickhouse URL] [--database NAME] [--out DIR]\n"
         "\n"
         "  serve                 accept the game's batches on POST /v1/events and store them in ClickHouse\n"
         "  report                write the level funnel as DIR/funnel.html, funnel.csv and "
         "starts_per_day.csv\n"
         "  --host H              the address to listen on (default 127.0.0.1, loopback only)\n"
         "  --port P              the port (default 8090; 0 picks a free one)\n"
         "  --clickhouse URL      ClickHouse's HTTP interface (default http://127.0.0.1:8123)\n"
         "  --database NAME       the database of the events table (default stickrail)\n"
         "  --clickhouse-user N   ClickHouse's user; the password comes from STICKRAIL_CLICKHOUSE_PASSWORD\n"
         "  --client-rate N       requests a second one client may send (default 10; 0: no limit)\n"
         "  --client-burst N      requests one client may send at once (default 20)\n"
         "  --allow-origin O      the web pages that may send, for browsers (default *)\n"
         "  --trusted-proxy A     a load balancer whose X-Forwarded-For names the client\n"
         "  --threads N           requests served at once (default 8)\n"
         "  --read-timeout S      a client that sends slower than this is cut off (default 5)\n"
         "  --out DIR             report: where the page and the CSV files go (default analytics-report)\n";
}

// Expects the arguments without the program's name. A repeated option overwrites its earlier
// value, except --trusted-proxy, which adds to the list. Parsing stops at the first error, and
// `out` then keeps what was set before it.
sr::Status ParseCollectorOptions(const std::vector<std::string>& args, CollectorOptions& out) {
  std::size_t i = 0;
  // The command counts only as the first argument: in "report --out d" the loop starts at index 1,
  // while in "--out d report" the last word is refused as an unknown option.
  if (!args.empty() && (args[0] == "serve" || args[0] == "report")) out.command = args[i++];
  std::string error;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop's own step then lands on the next option. The value is
    // taken whatever it looks like, even when it starts with dashes. `a` still refers to the
    // option's name afterwards.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    auto number = [&](double& n, double min, double max) {
      std::string v;
      if (!value(v)) return false;
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      // The whole text must be used up: "80x" parses as 80 but stops before the x and is refused.
      // The range is written as a negated "inside" test so that "nan", which from_chars accepts,
      // fails it as well.
      if (ec != std::errc() || end != v.data() + v.size() || !(n >= min && n <= max)) {
        error = a + ": \"" + v + "\" is not a number from " + std::to_string(static_cast<long long>(min)) +
                " to " + std::to_string(static_cast<long long>(max));
        return false;
      }
      return true;
    };
    double n = 0;
    if (a == "--host") {
      if (!value(out.host)) return sr::Status::Error(error);
    } else if (a == "--port") {
      if (!number(n, 0, 65535)) return sr::Status::Error(error);
      // The range check above has already bounded n, so the conversion cannot overflow an int.
      out.port = static_cast<int>(n);
    } else if (a == "--clickhouse") {
      if (!value(out.clickhouse)) return sr::Status::Error(error);
      // Parsed here just to refuse a bad address early with the option's name; the result is
      // dropped and main parses the text again.
      if (auto address = sr::CollectorAddress::Parse(out.clickhouse); !address)
        return sr::Status::Error("--clickhouse: " + address.Message());
    } else if (a == "--database") {
      if (!value(out.database)) return sr::Status::Error(error);
      // EventTable puts this name into its SQL without quotes, so it must be a plain identifier.
      if (!IsPlainIdentifier(out.database))
        return sr::Status::Error("--database: \"" + out.database + "\" may hold letters, digits and _ only");
    } else if (a == "--clickhouse-user") {
      if (!value(out.clickhouseUser)) return sr::Status::Error(error);
    } else if (a == "--client-rate") {
      if (!number(out.clientRate, 0, 1e9)) return sr::Status::Error(error);
    } else if (a == "--client-burst") {
      if (!number(out.clientBurst, 1, 1e9)) return sr::Status::Error(error);
    } else if (a == "--allow-origin") {
      if (!value(out.allowOrigin)) return sr::Status::Error(error);
    } else if (a == "--trusted-proxy") {
      std::string proxy;
      if (!value(proxy)) return sr::Status::Error(error);
      out.trustedProxies.push_back(proxy);
    } else if (a == "--threads") {
      if (!number(n, 1, 1024)) return sr::Status::Error(error);
      out.threads = static_cast<int>(n);
    } else if (a == "--read-timeout") {
      if (!number(n, 1, 3600)) return sr::Status::Error(error);
      out.readTimeoutSeconds = static_cast<int>(n);
    } else if (a == "--out") {
      if (!value(out.out)) return sr::Status::Error(error);
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a wrong option later on the line is still reported instead
      // of the help.
      out.help = true;
    } else {
      return sr::Status::Error("unknown option \"" + a + "\"");
    }
  }
  // An unset variable gives a null pointer, and the password then stays empty.
  if (const char* password = std::getenv(kPasswordVariable)) out.clickhousePassword = password;
  return sr::Status::Ok();
}

}  // namespace collector
