// stickrail-collector: takes the game's analytics batches into ClickHouse, and writes the level funnel.
#include <signal.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "collector/collector_options.h"
#include "collector/collector_server.h"
#include "collector/funnel_figures.h"
#include "collector/funnel_page.h"

namespace {

using collector::CollectorOptions;

// Closing comes before the check because buffered text may reach the disk only then: a full disk
// would otherwise go unnoticed. An existing file is truncated, so nothing of an older, longer
// report stays behind.
sr::Status WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) return sr::Status::Error("cannot write " + path.string());
  return sr::Status::Ok();
}

// Reads the figures before touching the disk, so a failed query leaves an earlier report as it
// was. Returns 1 when the query or a write fails; a write that fails part way leaves the files
// written before it in place.
int Report(const CollectorOptions& options, const collector::ClickHouseClient& clickhouse) {
  collector::EventTable table(clickhouse, options.database);
  sr::Result<collector::FunnelFigures> figures = collector::FunnelFigures::Query(clickhouse, table.Name());
  if (!figures) {
    std::cerr << "stickrail-collector: " << figures.Message() << "\n";
    return 1;
  }
  std::error_code ec;
  const std::filesystem::path out = options.out;
  // The error code is not looked at here: if the folder could not be made, the first WriteFile
  // fails and names the path.
  std::filesystem::create_directories(out, ec);
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char when[64];
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", &utc);
  const std::string generated = std::string("Read ") + when + " from " + table.Name() + " at " +
                                clickhouse.Origin() + ", each event once.";
  // The list is built whole before the loop starts, so all three texts exist before the first file
  // is opened.
  for (const auto& [name, text] :
       {std::pair{"funnel.html", collector::FunnelPage::Html(figures.Value(), generated)},
        std::pair{"funnel.csv", collector::FunnelPage::LevelsCsv(figures.Value())},
        std::pair{"starts_per_day.csv", collector::FunnelPage::DaysCsv(figures.Value())}}) {
    if (const sr::Status written = WriteFile(out / name, text); !written) {
      std::cerr << "stickrail-collector: " << written.Message() << "\n";
      return 1;
    }
  }
  std::cout << "stickrail-collector: the funnel of " << figures->sessions << " sessions is in "
            << (out / "funnel.html").string() << " (and funnel.csv, starts_per_day.csv)" << std::endl;
  return 0;
}

int Serve(const CollectorOptions& options, const collector::ClickHouseClient& clickhouse) {
  // SIGINT and SIGTERM end the serving from a thread of their own, not inside a signal handler.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Blocked before the server starts any thread, since new threads inherit this mask. A signal
  // then stays pending until sigwait takes it, instead of ending the process in whichever thread
  // it reached.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  collector::EventTable table(clickhouse, options.database);
  // ClickHouse may come up after the collector: the table is then made with the first batch.
  if (const sr::Status ready = table.Ensure(); !ready)
    std::cerr << "stickrail-collector: " << ready.Message() << "; the table is made with the first batch\n";
  collector::CollectorServer server(options, table);
  sr::Result<int> port = server.Bind();
  if (!port) {
    std::cerr << "stickrail-collector: " << port.Message() << "\n";
    return 2;
  }
  // Started after Bind has succeeded: the early return above would otherwise destroy a thread that
  // was never joined, which ends the program.
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
  });
  const bool ipv6 = options.host.find(':') != std::string::npos;
  std::cout << "stickrail-collector: listening on http://" << (ipv6 ? "[" + options.host + "]" : options.host)
            << ":" << port.Value() << " (events into " << table.Name() << " at " << clickhouse.Origin() << ")"
            << std::endl;
  server.Serve();
  // Serving can end without a signal (the socket failed): the stopper is woken to end too.
  pthread_kill(stopper.native_handle(), SIGTERM);
  // The thread holds references to server and stopSignals, so it must end before they leave scope.
  stopper.join();
  return 0;
}

}  // namespace

// Exits with 0 when the work is done or help was asked for, 1 when a report fails, and 2 for a bad
// command line or an address that cannot be bound.
int main(int argc, char** argv) {
  CollectorOptions options;
  if (const sr::Status parsed = collector::ParseCollectorOptions({argv + 1, argv + argc}, options); !parsed) {
    std::cerr << "stickrail-collector: " << parsed.Message() << "\n" << collector::CollectorUsage();
    return 2;
  }
  if (options.help) {
    std::cout << collector::CollectorUsage();
    return 0;
  }
  // The option parser checks this address only when --clickhouse is given; parsing here covers the
  // default too and yields the form the client needs.
  sr::Result<sr::CollectorAddress> address = sr::CollectorAddress::Parse(options.clickhouse);
  if (!address) {
    std::cerr << "stickrail-collector: --clickhouse: " << address.Message() << "\n";
    return 2;
  }
  const collector::ClickHouseClient clickhouse(address.Value(), options.clickhouseUser,
                                               options.clickhousePassword);
  return options.command == "report" ? Report(options, clickhouse) : Serve(options, clickhouse);
}
