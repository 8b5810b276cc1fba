// The web build's entry point: the page loads this module and the game runs in its canvas.
#include <emscripten.h>

#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "app/hosts/web_host.h"
#include "app/proving/generated_level_supply.h"
#include "app/session/game_session.h"
#include "game/game_components.h"
#include "platform/analytics/collector_address.h"
#include "platform/scene/type_registry.h"

// clang-format off
EM_JS(void, ShowOpenFailure, (const char* text), {
  if (Module.onGameFailed) Module.onGameFailed(UTF8ToString(text));
});
// The site's collector, from analytics.json beside the page (web/index.html reads it before the game starts).
EM_JS(char*, SiteCollectorUrl, (), {
  const url = typeof Module.collectorUrl === "string" ? Module.collectorUrl : "";
  const bytes = lengthBytesUTF8(url) + 1;
  const text = _malloc(bytes);
  stringToUTF8(url, text, bytes);
  return text;
});
// The page's address asks for developer mode as the desktop's --dev does: "index.html?dev".
EM_JS(int, PageAsksForDevMode, (), { return new URLSearchParams(location.search).has('dev') ? 1 : 0; });
// And the options a page's address may give as the command line does: where the player starts
// ("index.html?from=530", --from) and the day of the daily race ("?daily=2027-01-04", --daily-date). The
// length of the parameter's text in bytes, -1 without it; the second call copies the text (with its closing
// zero) into `size` bytes.
EM_JS(int, PageParameterLength, (const char* name), {
  const value = new URLSearchParams(location.search).get(UTF8ToString(name));
  return value === null ? -1 : lengthBytesUTF8(value);
});
EM_JS(void, CopyPageParameter, (const char* name, char* text, int size), {
  stringToUTF8(new URLSearchParams(location.search).get(UTF8ToString(name)), text, size);
});
// clang-format on

int main() {
  RegisterGameComponents(sr::TypeRegistry::Instance());
  sr::GameSession::SetLevelSupplyMaker(&sr::AddGeneratedLevelSupply);
  sr::CommandLine options;
  options.assetDir = "/assets";  // packed into the module's data file
  // The log goes to the page's console as JSON lines, the same lines as --log writes on the desktop.
  options.logFile = "/dev/stdout";
  options.quiet = true;
  options.dev = PageAsksForDevMode() != 0;
  for (const auto& [parameter, option] : {std::pair{"from", "--from"}, std::pair{"daily", "--daily-date"}}) {
    const int length = PageParameterLength(parameter);
    if (length < 0) continue;
    std::vector<char> value(static_cast<std::size_t>(length) + 1);
    CopyPageParameter(parameter, value.data(), static_cast<int>(value.size()));
    // Read as the command line reads it; a value it refuses is said and left out.
    sr::CommandLine given = options;
    if (const sr::Status parsed = sr::ParseCommandLine({option, value.data()}, given); !parsed)
      std::cerr << "stickrail: the page's address: " << parsed.Message() << std::endl;
    else
      options = given;
  }
  char* collector = SiteCollectorUrl();
  options.collector = collector;
  free(collector);
  // A site's file that cannot be used leaves the game to the build's collector, if any: it is no reason not
  // to play.
  if (!options.collector.empty())
    if (const auto address = sr::CollectorAddress::Parse(options.collector); !address) {
      std::cerr << "stickrail: analytics.json: " << address.Message() << "; not used" << std::endl;
      options.collector.clear();
    }
  // The host lives as long as the page: the browser calls its frames after main returns.
  auto* host = new sr::WebHost(options);
  std::string error;
  if (!host->Open(error)) {
    std::cerr << "stickrail: " << error << std::endl;
    ShowOpenFailure(error.c_str());
    return 1;
  }
  host->Run();
  return 0;
}
