// The web build's entry point: the page loads this module and the game runs in its canvas.
#include <emscripten.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/web_host.h"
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
// And where the player starts, as --from does: "index.html?from=530". The length of its text in bytes, -1
// without it; the second call copies the text (with its closing zero) into `size` bytes.
EM_JS(int, PageFromLength, (), {
  const from = new URLSearchParams(location.search).get('from');
  return from === null ? -1 : lengthBytesUTF8(from);
});
EM_JS(void, CopyPageFrom, (char* text, int size), {
  stringToUTF8(new URLSearchParams(location.search).get('from'), text, size);
});
// clang-format on

int main() {
  RegisterGameComponents(sr::TypeRegistry::Instance());
  sr::CommandLine options;
  options.assetDir = "/assets";  // packed into the module's data file
  // The log goes to the page's console as JSON lines, the same lines as --log writes on the desktop.
  options.logFile = "/dev/stdout";
  options.quiet = true;
  options.dev = PageAsksForDevMode() != 0;
  if (const int length = PageFromLength(); length >= 0) {
    std::vector<char> from(static_cast<std::size_t>(length) + 1);
    CopyPageFrom(from.data(), static_cast<int>(from.size()));
    // Read as the command line reads it; a distance it refuses is said and left out.
    const sr::Status parsed = sr::ParseCommandLine({"--from", from.data()}, options);
    if (!parsed) std::cerr << "stickrail: the page's address: " << parsed.Message() << std::endl;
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
